/*
 * Opens a zip archive held in a string, refuses it when it breaks its limits, and hands out
 * entries as bytes or as built objects. Open checks the totals at the archive's end, lets libzip
 * parse the directory, then fills names_ and indices_, parallel vectors through which the reading
 * methods turn a name into an archive index. LoadAsset passes an entry through LoadBytes, the JSON
 * parser and one of two builders, and keeps the object in loaded_, so asking again returns the
 * same one. libzip reads bytes_ in place, so that string must stay unchanged while archive_ is
 * open.
 */
#include "platform/web/asset_package.h"

#include <zip.h>

#include <filesystem>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/authoring/data_asset.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/reflection.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// Copies the text before zip_error_fini, since the error owns the string that zip_error_strerror
// returns. The error is finished afterwards, so a caller must not finish it again.
std::string ZipErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Goes from the last byte down, so the highest byte is shifted in first: bytes 34 12 (hex) at
// width 2 give 0x12, then 0x1234. The caller must make sure that `at + width` lies within `bytes`;
// a width above 8 would lose the high bytes.
std::uint64_t ReadLittleEndian(std::string_view bytes, size_t at, size_t width) {
    std::uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

constexpr size_t kEndRecordSize = 22;  // end of central directory record, without comment
constexpr size_t kMaxCommentSize = 0xffff;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;
// A field of the plain end record filled with ones says that the real value is in the zip64
// record.
constexpr std::uint64_t kZip64Marker16 = 0xffff;
constexpr std::uint64_t kZip64Marker32 = 0xffffffff;

}  // namespace

std::optional<ArchiveDirectory> ReadArchiveDirectory(std::string_view bytes, std::string& error) {
    // The record is the last thing in the archive but a comment of up to 64 KB: search backwards.
    if (bytes.size() < kEndRecordSize) {
        error = "the package is no zip archive: it is too short to hold a central directory";
        return std::nullopt;
    }
    // The lowest place the record can start, given the longest comment: for 100000 bytes it is
    // 100000 - 22 - 65535 = 34443. Shorter archives are searched down to 0.
    const size_t lowest =
        bytes.size() > kEndRecordSize + kMaxCommentSize ? bytes.size() - kEndRecordSize - kMaxCommentSize : 0;
    size_t at = bytes.size() - kEndRecordSize;
    for (;; --at) {
        // The signature alone could also occur inside the comment, so the comment length stored at
        // offset 20 must also lead exactly to the end of the bytes.
        if (bytes.compare(at, 4, "PK\x05\x06") == 0 &&
            at + kEndRecordSize + ReadLittleEndian(bytes, at + 20, 2) == bytes.size())
            break;
        // Tested before the loop's --at, so `at` cannot wrap below 0 when `lowest` is 0.
        if (at == lowest) {
            error = "the package is no zip archive: it has no end of central directory record";
            return std::nullopt;
        }
    }
    ArchiveDirectory directory;
    directory.entries = ReadLittleEndian(bytes, at + 10, 2);
    directory.size = ReadLittleEndian(bytes, at + 12, 4);
    const bool zip64 = directory.entries == kZip64Marker16 || directory.size == kZip64Marker32 ||
                       ReadLittleEndian(bytes, at + 16, 4) == kZip64Marker32;
    // The locator sits directly before the end record and holds the zip64 record's offset at its
    // byte 8. Without a locator the values of the plain record stand, as an archive may really
    // have 65535 entries.
    if (zip64 && at >= kZip64LocatorSize && bytes.compare(at - kZip64LocatorSize, 4, "PK\x06\x07") == 0) {
        const std::uint64_t record = ReadLittleEndian(bytes, at - kZip64LocatorSize + 8, 8);
        // `record` comes from the archive and can be any 64-bit number. Comparing it with the size
        // first keeps the subtraction from wrapping, and the 56 bytes required after it cover the
        // reads at offsets 32 and 40.
        if (record > bytes.size() || bytes.size() - record < kZip64EndRecordSize ||
            bytes.compare(static_cast<size_t>(record), 4, "PK\x06\x06") != 0) {
            error = "the package is no zip archive: its zip64 end of central directory record is missing";
            return std::nullopt;
        }
        directory.entries = ReadLittleEndian(bytes, static_cast<size_t>(record) + 32, 8);
        directory.size = ReadLittleEndian(bytes, static_cast<size_t>(record) + 40, 8);
    }
    if (directory.size > bytes.size()) {
        error = "the package's central directory claims " + std::to_string(directory.size) +
                " bytes, more than the whole archive";
        return std::nullopt;
    }
    return directory;
}

std::unique_ptr<AssetPackage> AssetPackage::Open(std::span<const std::byte> bytes, std::string& error,
                                                 AssetPackageLimits limits) {
    return Open(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, limits);
}

// A refusal by the directory check leaves the caller's string as it was; the bytes are moved only
// after that. Every later failure destroys the half-built package, and its destructor closes
// whatever was opened.
std::unique_ptr<AssetPackage> AssetPackage::Open(std::string&& bytes, std::string& error,
                                                 AssetPackageLimits limits) {
    // The entry count comes from the end of the archive before libzip reads the directory, so that
    // a directory of a million entries is refused at once instead of parsed first.
    const auto directory = ReadArchiveDirectory(bytes, error);
    if (!directory) return nullptr;
    if (directory->entries > limits.maxEntries) {
        error = "the package holds " + std::to_string(directory->entries) +
                " entries, more than its cap of " + std::to_string(limits.maxEntries);
        return nullptr;
    }
    std::unique_ptr<AssetPackage> package(new AssetPackage());
    package->bytes_ = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer: it belongs to bytes_, which was moved into the
    // package beforehand so that the address stays valid.
    zip_source_t* source =
        zip_source_buffer_create(package->bytes_.data(), package->bytes_.size(), 0, &zipError);
    if (source == nullptr) {
        error = "the package cannot be read: " + ZipErrorText(zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and it must not be freed here.
        zip_source_free(source);
        error = "the package is no zip archive: " + ZipErrorText(zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    package->archive_ = archive;
    // Checked again because this is the count libzip found in the directory itself, and the loop
    // below runs by it.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        error = "the package holds " + std::to_string(count) + " entries, more than its cap of " +
                std::to_string(limits.maxEntries);
        return nullptr;
    }
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE)) {
            error = "entry " + std::to_string(i) + " of the package cannot be read";
            return nullptr;
        }
        total += stat.size;
        // The size is also tested alone, because a huge one could wrap `total` round to a small
        // sum. With a cap of 256 MB, entries of 200 MB and 100 MB each pass alone, but their total
        // of 300 MB is refused.
        if (stat.size > limits.maxDecompressedBytes || total > limits.maxDecompressedBytes) {
            error = "the package unpacks to more than its cap of " +
                    std::to_string(limits.maxDecompressedBytes) + " bytes";
            return nullptr;
        }
        std::string name = stat.name;
        // Skipped folders still count towards the entry limit but shift the positions: with "a/"
        // and "a/b.asset" in the archive, names_[0] is "a/b.asset" and indices_[0] is 1.
        if (!name.empty() && name.back() == '/') continue;  // a folder
        package->names_.push_back(std::move(name));
        package->indices_.push_back(static_cast<std::uint64_t>(i));
    }
    return package;
}

AssetPackage::~AssetPackage() { Unload(); }

bool AssetPackage::VerifyEntries(std::string& error) const {
    auto* archive = static_cast<zip_t*>(archive_);
    if (archive == nullptr) {
        error = "the package is not loaded";
        return false;
    }
    std::string chunk(64u << 10, '\0');
    for (size_t i = 0; i < names_.size(); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, indices_[i], 0, &stat);
        zip_file_t* file = zip_fopen_index(archive, indices_[i], 0);
        if (file == nullptr) {
            error = "entry " + log::Quoted(names_[i]) + " cannot be opened: " + zip_strerror(archive);
            return false;
        }
        // Read in chunks up to one byte past the declared size: libzip checks the CRC at the end,
        // and a stream that goes on is refused before it grows further.
        std::uint64_t total = 0;
        zip_int64_t read = 0;
        // Every chunk overwrites the one before, so memory use stays at 64 KB whatever the entry's
        // size.
        while ((read = zip_fread(file, chunk.data(), chunk.size())) > 0) {
            total += static_cast<std::uint64_t>(read);
            if (total > stat.size) break;
        }
        // A negative `read` is libzip's own failure, such as a bad CRC. The message is built
        // before zip_fclose, because the error text belongs to the open file.
        if (read < 0 || total != stat.size) {
            error = "entry " + log::Quoted(names_[i]) + " is corrupt: " +
                    (read < 0 ? std::string(zip_file_strerror(file))
                              : "it unpacks to " + std::string(total > stat.size ? "more" : "less") +
                                    " than the " + std::to_string(stat.size) + " bytes it declares");
            zip_fclose(file);
            return false;
        }
        zip_fclose(file);
    }
    return true;
}

bool AssetPackage::Contains(std::string_view name) const {
    for (const auto& n : names_)
        if (n == name) return true;
    return false;
}

// The name must match the whole entry name exactly, and the first match wins if names repeat.
// After Unload names_ is empty, so every name is reported as not held.
std::optional<std::string> AssetPackage::LoadBytes(std::string_view name, std::string& error) const {
    auto* archive = static_cast<zip_t*>(archive_);
    size_t at = names_.size();
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            at = i;
            break;
        }
    }
    if (archive == nullptr || at == names_.size()) {
        error = "the package holds no asset named '" + std::string(name) + "'";
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_index(archive, indices_[at], 0, &stat);
    zip_file_t* file = zip_fopen_index(archive, indices_[at], 0);
    if (file == nullptr) {
        error = "asset '" + std::string(name) + "' cannot be opened: " + zip_strerror(archive);
        return std::nullopt;
    }
    // The whole size is allocated up front; Open has already held each declared size to
    // maxDecompressedBytes.
    std::string out(static_cast<size_t>(stat.size), '\0');
    zip_int64_t read = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    char extra = 0;
    // A stream that goes on past its declared size is refused rather than read on.
    const zip_int64_t beyond = zip_fread(file, &extra, 1);
    // `beyond` must be exactly 0, the end of the stream: 1 means more data than declared, and a
    // negative value an error found at the end, where libzip compares the CRC. An empty entry gets
    // this check too.
    const bool broken = read < 0 || static_cast<std::uint64_t>(read) != stat.size || beyond != 0;
    if (broken) error = "asset '" + std::string(name) + "' is corrupt: " + zip_file_strerror(file);
    zip_fclose(file);
    if (broken) return std::nullopt;
    return out;
}

namespace {

// The length test comes first, since the subtraction would wrap for a text shorter than `end`.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : "; ") + line;
    return out;
}

// An authored data asset: {"type": "<class>", "fields": {...}}.
std::unique_ptr<Object> BuildDataAsset(const nlohmann::json& doc, const std::string& stem,
                                       FaultList& faults) {
    // find gives end() on a JSON value that is no object, so it may come before the is_object
    // test.
    const auto type = doc.find("type");
    if (!doc.is_object() || type == doc.end() || !type->is_string()) {
        faults.Add("", "expected {\"type\": \"<class>\", \"fields\": {...}}");
        return nullptr;
    }
    const TypeInfo* info = TypeRegistry::Find(type->get_ref<const std::string&>());
    if (info == nullptr || !info->IsDataAsset()) {
        faults.Add("type", log::Quoted(type->get_ref<const std::string&>()) + " is no data asset class");
        return nullptr;
    }
    std::unique_ptr<Object> made = info->Create();
    auto* asset = dynamic_cast<DataAsset*>(made.get());
    if (asset == nullptr) {
        faults.Add("type", "the class cannot be created");
        return nullptr;
    }
    asset->SetName(stem);
    AuthoredReader reader(faults, false);
    // "fields" may be left out; the asset then keeps the values it was created with.
    if (const auto fields = doc.find("fields"); fields != doc.end())
        reader.ReadFields(*fields, *info, *asset, "[" + info->Name() + "]");
    reader.SetOwner(*asset);
    reader.ResolvePending();
    // Asked only after the fields and the references were handled, so faults of both are reported
    // together. OnLoaded therefore runs only on an asset read without a fault.
    if (!faults.Empty()) return nullptr;
    asset->OnLoaded();
    return made;
}

// An authored object template: {"root": <object>}.
std::unique_ptr<Object> BuildTemplate(const nlohmann::json& doc, const std::string& stem, FaultList& faults) {
    if (!doc.is_object() || !doc.contains("root")) {
        faults.Add("", "expected {\"root\": <object>}");
        return nullptr;
    }
    AuthoredReader reader(faults, true);
    std::unique_ptr<SceneObject> root = reader.BuildRoot(doc["root"], stem);
    if (!root) return nullptr;
    auto made = std::make_unique<ObjectTemplate>(std::move(root));
    made->SetName(stem);
    // The template already owns the root here, so it is the template that is set as owner before
    // the references are resolved.
    reader.SetOwner(*made);
    reader.ResolvePending();
    if (!faults.Empty()) return nullptr;
    return made;
}

}  // namespace

// Only successes are kept: a name that failed is read and built afresh at the next call.
Object* AssetPackage::LoadAsset(std::string_view name, std::string& error) {
    for (const auto& [loadedName, object] : loaded_)
        if (loadedName == name) return object.get();
    const bool isAsset = EndsWith(name, ".asset");
    if (!isAsset && !EndsWith(name, ".prefab")) {
        error = "asset '" + std::string(name) + "' is neither a data asset nor an object template";
        return nullptr;
    }
    const auto text = LoadBytes(name, error);
    if (!text) return nullptr;
    nlohmann::json doc;
    if (!ParseAuthoredJson(*text, doc, error)) {
        error = "asset '" + std::string(name) + "': " + error;
        return nullptr;
    }
    FaultList faults("package:" + std::string(name));
    // The object is named by the bare file name, "ui/menu.prefab" giving "menu", while loaded_ is
    // keyed by the full entry name, so equal stems in different folders do not clash.
    const std::string stem = std::filesystem::path(std::string(name)).stem().string();
    std::unique_ptr<Object> made =
        isAsset ? BuildDataAsset(doc, stem, faults) : BuildTemplate(doc, stem, faults);
    if (!made) {
        error = Joined(faults.Lines());
        return nullptr;
    }
    // Growing the vector moves the unique_ptrs, not the objects, so pointers returned earlier stay
    // valid until Unload.
    loaded_.emplace_back(std::string(name), std::move(made));
    return loaded_.back().second.get();
}

// The archive is discarded before bytes_ is released, because libzip still points into it. A
// second call, such as the destructor's after an explicit Unload, finds everything empty and does
// nothing.
void AssetPackage::Unload() {
    loaded_.clear();
    if (archive_ != nullptr) zip_discard(static_cast<zip_t*>(archive_));
    archive_ = nullptr;
    names_.clear();
    indices_.clear();
    bytes_.clear();
    bytes_.shrink_to_fit();
}

}  // namespace platform
