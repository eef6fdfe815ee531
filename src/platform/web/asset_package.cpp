#include "platform/web/asset_package.h"

#include <zip.h>

namespace platform {

namespace {

std::string ZipErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

std::unique_ptr<AssetPackage> AssetPackage::Open(std::span<const std::byte> bytes, std::string& error,
                                                 AssetPackageLimits limits) {
    return Open(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, limits);
}

std::unique_ptr<AssetPackage> AssetPackage::Open(std::string&& bytes, std::string& error,
                                                 AssetPackageLimits limits) {
    std::unique_ptr<AssetPackage> package(new AssetPackage());
    package->bytes_ = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(package->bytes_.data(), package->bytes_.size(), 0, &zipError);
    if (source == nullptr) {
        error = "the package cannot be read: " + ZipErrorText(zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (archive == nullptr) {
        zip_source_free(source);
        error = "the package is no zip archive: " + ZipErrorText(zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    package->archive_ = archive;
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
        if (stat.size > limits.maxDecompressedBytes || total > limits.maxDecompressedBytes) {
            error = "the package unpacks to more than its cap of " +
                    std::to_string(limits.maxDecompressedBytes) + " bytes";
            return nullptr;
        }
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/') continue;  // a folder
        package->names_.push_back(std::move(name));
        package->indices_.push_back(static_cast<std::uint64_t>(i));
    }
    return package;
}

AssetPackage::~AssetPackage() { Unload(); }

bool AssetPackage::Contains(std::string_view name) const {
    for (const auto& n : names_)
        if (n == name) return true;
    return false;
}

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
    std::string out(static_cast<size_t>(stat.size), '\0');
    zip_int64_t read = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    char extra = 0;
    // A stream that goes on past its declared size is refused rather than read on.
    const zip_int64_t beyond = zip_fread(file, &extra, 1);
    const bool broken = read < 0 || static_cast<std::uint64_t>(read) != stat.size || beyond != 0;
    if (broken) error = "asset '" + std::string(name) + "' is corrupt: " + zip_file_strerror(file);
    zip_fclose(file);
    if (broken) return std::nullopt;
    return out;
}

void AssetPackage::Unload() {
    if (archive_ != nullptr) zip_discard(static_cast<zip_t*>(archive_));
    archive_ = nullptr;
    names_.clear();
    indices_.clear();
    bytes_.clear();
    bytes_.shrink_to_fit();
}

}  // namespace platform
