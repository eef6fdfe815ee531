/*
 * Checks that a zip archive held in memory opens as an AssetPackage, lists and loads its entries,
 * and is refused with a telling error when it is broken or over a limit. Archives come from
 * MakeZip, whose result some tests then damage, or are put together record by record. Damage in an
 * entry's data shows only when that entry is read, not on opening. The spans handed to Open own
 * nothing, so a test keeps the archive's string while it uses the package.
 */
#include "platform/web/asset_package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/web/zip_maker.h"

namespace {

std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / ("gw_zip_" + std::to_string(::getpid()) + ".zip");
}

std::span<const std::byte> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

TEST(AssetPackage, ListsAssetsInArchiveOrderAndLoadsThemByName) {
    // The names are out of alphabetical order to tell archive order from sorting, and the entry
    // ending in a slash is a folder, which the list leaves out.
    const std::string zip = test::MakeZip(
        Scratch(),
        {{"b.txt", "bee"}, {"folder/", ""}, {"a.prefab", "{}"}, {"c.bin", std::string(9000, 'c')}});
    std::string error;
    auto package = platform::AssetPackage::Open(Bytes(zip), error);
    ASSERT_TRUE(package) << error;
    EXPECT_EQ(package->GetAllAssetNames(), (std::vector<std::string>{"b.txt", "a.prefab", "c.bin"}));
    EXPECT_EQ(package->LoadBytes("b.txt", error), "bee");
    EXPECT_EQ(package->LoadBytes("c.bin", error), std::string(9000, 'c'));
    EXPECT_TRUE(package->VerifyEntries(error)) << error;
    EXPECT_FALSE(package->LoadBytes("missing", error).has_value());
    EXPECT_NE(error.find("'missing'"), std::string::npos) << error;
    package->Unload();
    EXPECT_FALSE(package->IsLoaded());
    EXPECT_TRUE(package->GetAllAssetNames().empty());
    EXPECT_FALSE(package->LoadBytes("b.txt", error).has_value());
}

TEST(AssetPackage, RefusesWhatIsNoArchiveOrBreaksALimit) {
    std::string error;
    EXPECT_FALSE(platform::AssetPackage::Open(Bytes("no zip at all"), error));
    EXPECT_NE(error.find("no zip archive"), std::string::npos) << error;

    // 4 MiB of zeros pack into less than 64 KiB, so the archive's own size is no reason to refuse
    // it. Open has to go by the unpacked size to see that it passes the cap of 1048576 bytes.
    const std::string bomb = test::MakeZip(Scratch(), {{"zeros", std::string(4u << 20, '\0')}});
    EXPECT_LT(bomb.size(), 64u << 10);
    EXPECT_FALSE(platform::AssetPackage::Open(Bytes(bomb), error,
                                              {.maxEntries = 10, .maxDecompressedBytes = 1u << 20}));
    EXPECT_NE(error.find("cap of 1048576 bytes"), std::string::npos) << error;

    const std::string many = test::MakeZip(Scratch(), {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    EXPECT_FALSE(
        platform::AssetPackage::Open(Bytes(many), error, {.maxEntries = 2, .maxDecompressedBytes = 100}));
    EXPECT_NE(error.find("3 entries"), std::string::npos) << error;
}

TEST(AssetPackage, AnEntryThatIsNotItsDeclaredSizeIsRefused) {
    std::string zip = test::MakeZip(Scratch(), {{"a.txt", std::string(1000, 'a')}});
    // Corrupt the compressed data: reading must fail rather than return something else.
    const size_t data = zip.find("a.txt") + 5;
    // The first a.txt stands in the entry's own header, with the data behind it. The directory at
    // the end has its own copy of the name and stays whole, so Open still succeeds. Inverting the
    // bits is certain to change each byte it touches.
    for (size_t i = data; i < data + 8 && i < zip.size(); ++i)
        zip[i] = static_cast<char>(~zip[i]);
    std::string error;
    auto package = platform::AssetPackage::Open(Bytes(zip), error);
    ASSERT_TRUE(package) << error;
    EXPECT_FALSE(package->LoadBytes("a.txt", error).has_value());
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
    EXPECT_FALSE(package->VerifyEntries(error));
    EXPECT_NE(error.find("entry 'a.txt' is corrupt"), std::string::npos) << error;
}

// Overwrites `width` bytes in place, lowest first: 50000 is 0xC350 and becomes 50 C3 in two bytes.
// The string does not grow, so `at + width` must lie within it; higher bits of `value` that do not
// fit are dropped.
void PutLittleEndian(std::string& bytes, size_t at, std::uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i, value >>= 8)
        bytes[at + i] = static_cast<char>(value & 0xff);
}

// `archive` with its end of central directory record claiming `entries` entries.
std::string ClaimingEntries(std::string archive, std::uint16_t entries) {
    const size_t end = archive.rfind("PK\x05\x06");
    // The record has the count twice, for this disk and for the whole archive; both are changed so
    // that they agree.
    PutLittleEndian(archive, end + 8, entries, 2);
    PutLittleEndian(archive, end + 10, entries, 2);
    return archive;
}

// An empty archive whose zip64 end record claims `entries` entries.
std::string Zip64Claiming(std::uint64_t entries) {
    std::string record(56, '\0');
    record.replace(0, 4, "PK\x06\x06");
    // The size field leaves out the signature and itself: 56 - 4 - 8 = 44.
    PutLittleEndian(record, 4, 44, 8);
    PutLittleEndian(record, 24, entries, 8);
    PutLittleEndian(record, 32, entries, 8);
    std::string locator(20, '\0');
    locator.replace(0, 4, "PK\x06\x07");
    PutLittleEndian(locator, 16, 1, 4);
    std::string end(22, '\0');
    end.replace(0, 4, "PK\x05\x06");
    // All ones in these fields mean that the true values are in the zip64 record.
    PutLittleEndian(end, 8, 0xffff, 2);
    PutLittleEndian(end, 10, 0xffff, 2);
    PutLittleEndian(end, 12, 0xffffffff, 4);
    PutLittleEndian(end, 16, 0xffffffff, 4);
    // The locator has to stand right before the end record. Its offset field stays zero, which
    // fits because the zip64 record comes first.
    return record + locator + end;
}

// The entry count comes from the archive's end, so a huge directory is refused before it is parsed.
TEST(AssetPackage, TheEntryCountIsReadFromTheArchiveEndFirst) {
    const std::string three = test::MakeZip(Scratch(), {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    std::string commented = three;
    // The last two bytes of an end record without a comment are the comment's length, set here to
    // the 5 bytes added next.
    PutLittleEndian(commented, commented.size() - 2, 5, 2);
    commented += "PK\x05\x06!";  // a comment that looks like a record start is skipped
    std::string error;
    for (const std::string& archive : {three, commented}) {
        const auto directory = platform::ReadArchiveDirectory(archive, error);
        ASSERT_TRUE(directory) << error;
        EXPECT_EQ(directory->entries, 3u);
        EXPECT_EQ(directory->size, 3u * (46 + 1));
    }
    // 1 << 33 does not fit in 32 bits, so the count has to be read at full width. Taking off 56
    // bytes removes the zip64 record but leaves its locator; taking off the last 10 leaves 12 of
    // the end record's 22 bytes.
    const struct {
        const char* what;
        std::string archive;
        const char* error;
    } refused[] = {
        {"a record claiming fifty thousand", ClaimingEntries(three, 50000), "holds 50000 entries"},
        {"a zip64 record claiming more", Zip64Claiming(1ull << 33), "holds 8589934592 entries"},
        {"a zip64 locator pointing nowhere", Zip64Claiming(1).substr(56), "zip64"},
        {"no end record", three.substr(0, three.size() - 10), "no end of central directory"},
    };
    for (const auto& bad : refused) {
        error.clear();
        EXPECT_FALSE(platform::AssetPackage::Open(Bytes(bad.archive), error)) << bad.what;
        EXPECT_NE(error.find(bad.error), std::string::npos) << bad.what << ": " << error;
    }
}

}  // namespace

namespace package_test {

struct Note : platform::DataAsset {
    std::string text;
    int count = 0;
};

}  // namespace package_test

// The JSON in the next test spells these type and field names, so they have to change together.
GW_REFLECT(package_test::Note, "Test.PackageNote", platform::DataAsset)
    .Field("text", &package_test::Note::text)
    .Field("count", &package_test::Note::count);

namespace {

TEST(AssetPackage, LoadsAuthoredEntriesByNameAndDropsThemOnUnload) {
    const std::string zip = test::MakeZip(
        Scratch(), {{"Note.asset", R"({"type": "Test.PackageNote", "fields": {"text": "hi", "count": 3}})"},
                    {"Promo.prefab", R"({"root": {"name": "Promo", "children": [{"name": "Child"}]}})"},
                    {"Bad.asset", R"({"type": "Test.PackageNote", "fields": {"count": "three"}})"},
                    {"Broken.prefab", "{not json"},
                    {"plain.txt", "text"}});
    std::string error;
    auto package = platform::AssetPackage::Open(Bytes(zip), error);
    ASSERT_TRUE(package) << error;
    auto* note = dynamic_cast<package_test::Note*>(package->LoadAsset("Note.asset", error));
    ASSERT_NE(note, nullptr) << error;
    EXPECT_EQ(note->text, "hi");
    EXPECT_EQ(note->count, 3);
    EXPECT_EQ(package->LoadAsset("Note.asset", error), note);  // built once
    auto* promo = dynamic_cast<platform::ObjectTemplate*>(package->LoadAsset("Promo.prefab", error));
    ASSERT_NE(promo, nullptr) << error;
    EXPECT_EQ(promo->Root().Name(), "Promo");

    for (const char* bad : {"Bad.asset", "Broken.prefab", "plain.txt", "missing.asset"}) {
        error.clear();
        EXPECT_EQ(package->LoadAsset(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Unload destroys the loaded note, so the plain pointer `note` dangles after it; the Ref may
    // still be asked, and then reads null.
    const platform::Ref<package_test::Note> held(note);
    package->Unload();
    EXPECT_TRUE(held.IsNull());
}

}  // namespace
