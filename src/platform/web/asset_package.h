#pragma once
// `AssetPackage`: a zip archive of assets, opened from fetched bytes held in memory.
//
// The asset names are the archive's entry names in archive order (folders left out). An entry is
// read by name. Every archive is bounded when opened: at most `maxEntries` entries and at most
// `maxDecompressedBytes` in all, as the archive declares them (the entry count is read from the
// archive's end before its directory is parsed); reading checks the bytes that
// really come out against the declared size, so a lying archive cannot grow past its cap.
// Authored entries load by name through the authoring format: a data asset (".asset") or an object
// template (".prefab"), their references to built-in resources resolved as in any authored file.
// Unload() drops the archive, its bytes and every object loaded from it (handles to them then
// read as missing); a package is then empty.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace platform {

// What the end of a zip archive says about its central directory (zip64 records read too).
struct ArchiveDirectory {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;  // bytes
};

// The entry count and directory size of the archive `bytes`, read from its end of central
// directory record without parsing the directory; nothing, with `error`, when there is none.
std::optional<ArchiveDirectory> ReadArchiveDirectory(std::string_view bytes, std::string& error);

struct AssetPackageLimits {
    std::size_t maxEntries = 4096;
    std::uint64_t maxDecompressedBytes = 256ull << 20;
};

class AssetPackage {
  public:
    // Opens `bytes` (copied); nothing, with `error` saying why, when they are no zip archive or
    // break a limit.
    static std::unique_ptr<AssetPackage> Open(std::span<const std::byte> bytes, std::string& error,
                                              AssetPackageLimits limits = {});
    // The same, taking the bytes over without a copy.
    static std::unique_ptr<AssetPackage> Open(std::string&& bytes, std::string& error,
                                              AssetPackageLimits limits = {});
    ~AssetPackage();
    AssetPackage(const AssetPackage&) = delete;
    AssetPackage& operator=(const AssetPackage&) = delete;

    const std::vector<std::string>& GetAllAssetNames() const { return names_; }
    bool Contains(std::string_view name) const;
    // Reads every entry through, checking its CRC and its declared size; false, with `error`
    // naming the entry, at the first that fails. Reads the whole archive: run it off the frame.
    bool VerifyEntries(std::string& error) const;
    // The decompressed content of entry `name`; nothing, with `error`, when it is missing, corrupt
    // or not the size the archive declared.
    std::optional<std::string> LoadBytes(std::string_view name, std::string& error) const;
    // The data asset or template of entry `name`, built once and owned by the package; nullptr,
    // with `error` (every fault, one per line joined by "; "), when it is missing or bad.
    Object* LoadAsset(std::string_view name, std::string& error);
    void Unload();
    bool IsLoaded() const { return archive_ != nullptr; }

  private:
    AssetPackage() = default;

    std::string bytes_;        // the archive; libzip reads it in place
    void* archive_ = nullptr;  // zip_t
    std::vector<std::string> names_;
    std::vector<std::uint64_t> indices_;  // archive index of every name
    std::vector<std::pair<std::string, std::unique_ptr<Object>>> loaded_;
};

}  // namespace platform
