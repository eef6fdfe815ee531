/*
 * Does the blocking file work of the package cache as free functions that share no state beyond
 * the files themselves. A package passes through ReadPackageFile, which checks type and size, and
 * then AssetPackage::Open; a freshly downloaded one must also pass VerifyEntries before it takes
 * the cached name. Installing goes package first, manifest second, so a manifest on disk does not
 * run ahead of its package. The remaining functions read, store, link or delete single files and
 * sweep out old ones.
 */
#include "promotion/cache_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"
#include "promotion/assets_downloader.h"
#include "promotion/file_handler.h"

namespace Orvelle::Bellmast {

namespace fs = std::filesystem;

namespace {

// The file's bytes when it is a plain file of at most `maxBytes`; otherwise nothing, with `error`.
bool ReadPackageFile(const std::string& file, std::size_t maxBytes, std::string& bytes, std::string& error) {
    // lstat() describes a link itself rather than its target, so a link fails the regular-file
    // test just as a missing file does.
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "no cached copy of " + platform::log::Quoted(file);
        return false;
    }
    // Checked before reading, so an oversized file never fills memory. With a cap of 256u << 20, a
    // file of exactly 268435456 bytes still passes.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error =
            platform::log::Quoted(file) + " is larger than its cap of " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes = FileHandler::ReadFile(file);
    return true;
}

// Flushes the folder entry, which makes a finished rename durable. "Assets/a" gives "Assets/", and
// a bare "a" gives ".". This is best effort: failures are not reported.
void SyncFolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

OpenedPackage OpenCachedPackage(const std::string& file, std::size_t maxBytes,
                                platform::AssetPackageLimits limits) {
    OpenedPackage out;
    std::string bytes;
    if (!ReadPackageFile(file, maxBytes, bytes, out.error)) return out;
    out.package = platform::AssetPackage::Open(std::move(bytes), out.error, limits);
    if (!out.package) {
        // Reached only when the content is refused; a file that is missing or over the cap
        // returned earlier and is left alone.
        RemoveFiles({file, file + ".manifest"});
        return out;
    }
    out.version = AssetsDownloader::GetVersionFile(file + ".manifest");
    return out;
}

OpenedPackage InstallPackage(const std::string& staged, const std::string& file, const std::string& manifest,
                             std::size_t maxBytes, platform::AssetPackageLimits limits) {
    OpenedPackage out;
    std::string bytes;
    if (ReadPackageFile(staged, maxBytes, bytes, out.error))
        out.package = platform::AssetPackage::Open(std::move(bytes), out.error, limits);
    if (out.package && !out.package->VerifyEntries(out.error)) out.package.reset();
    if (!out.package) {
        ::unlink(staged.c_str());
        return out;
    }
    // rename() replaces a link at `file` by the package, never writing through it.
    if (::rename(staged.c_str(), file.c_str()) != 0) {
        // The message is built before unlink(), which could overwrite errno.
        out.error = "cannot store " + platform::log::Quoted(file) + ": " + std::strerror(errno);
        ::unlink(staged.c_str());
        out.package.reset();
        return out;
    }
    // Synced before the manifest is written, so that a crash cannot keep the new manifest but lose
    // the package's rename.
    SyncFolderOf(file);
    std::string error;
    if (!FileHandler::Replace(file + ".manifest", manifest, error)) {
        // The package is new but its manifest old: the next run fetches it again.
        out.error = "cannot store the package manifest: " + error;
        // The caller sees a failure although `file` already holds the new package.
        out.package.reset();
        return out;
    }
    out.version = AssetsDownloader::GetVersionText(manifest);
    return out;
}

std::string ReadCachedText(const std::string& file) {
    struct stat info {};
    if (file.empty() || ::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return FileHandler::ReadFile(file);
}

// The old name goes first because link() fails when its target name exists. Both names share the
// same data, which is freed only after the last name and open descriptor are gone.
void HoldPartialFile(const std::string& part, const std::string& held) {
    ::unlink(held.c_str());
    ::link(part.c_str(), held.c_str());  // a partial file already gone needs no second name
}

void RemoveFiles(const std::vector<std::string>& files) {
    for (const auto& file : files)
        ::unlink(file.c_str());
}

void RemoveFilesUnreadFor(const std::string& folder, int days) {
    std::error_code error;
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    // Entries are only collected here and deleted later, so the folder does not change under the
    // iterator. An error ends the listing, but what was collected so far is still handled.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error) break;
        if (fs::is_directory(status)) {
            folders.push_back(it->path());
        } else if (fs::is_regular_file(status)) {
            files.push_back(it->path());
        }
    }
    for (const auto& below : folders)
        RemoveFilesUnreadFor(below.string(), days);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Both times are in days: 86400 seconds, or 864e11 nanoseconds, make one.
    const double today =
        static_cast<double>(now.tv_sec) / 86400.0 + static_cast<double>(now.tv_nsec) / 864e11;
    for (const auto& file : files) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double accessed = static_cast<double>(info.st_atim.tv_sec) / 86400.0 +
                                static_cast<double>(info.st_atim.tv_nsec) / 864e11;
        // With `days` at 7, a file read 7.5 days ago goes and one read exactly 7 days ago stays.
        // An access time in the future gives a negative age, so that file stays too.
        if (today - accessed > static_cast<double>(days)) fs::remove(file, error);
    }
}

std::string StoreFile(const std::string& file, const std::string& content) {
    std::string error;
    return FileHandler::Replace(file, content, error) ? std::string() : error;
}

}  // namespace Orvelle::Bellmast
