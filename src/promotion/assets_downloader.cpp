/*
 * Brings asset packages from a promotion server into a cache folder and hands them out opened.
 * OnCreate turns the folder name in assetsCachePath into the full root path, or empties it to
 * switch the cache off, so it comes before any download. The two public calls start coroutines
 * that hold their address in currDown while they wait and report through one of two events. A list
 * fetch also deletes packages that a newer list no longer names; a package fetch compares
 * versions, then downloads or opens the cached copy. Both ways meet in SetDataBundle, which fills
 * the caller's list entry.
 */
#include "promotion/assets_downloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/web/url_escape.h"
#include "promotion/cache_names.h"
#include "promotion/file_handler.h"
#include "promotion/manifest_text.h"

namespace Orvelle::Bellmast {

namespace fs = std::filesystem;

namespace {

// Package fetches may take long on a slow line; the cap bounds them anyway.
constexpr long kPackageTimeoutSeconds = 600;
constexpr const char* kTemplateExtension = ".prefab";

// Leaves `toFile` unset, so the body stays in the request, where BodyText or TakeBody reads it.
platform::WebRequestOptions InMemory(std::size_t maxBytes) {
    platform::WebRequestOptions options;
    options.maxBytes = maxBytes;
    return options;
}

bool IsFileUrl(std::string_view url) { return url.rfind("file://", 0) == 0; }

// A file URL for a local path, every segment percent-encoded.
std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        url += platform::EscapeUrl(std::string_view(path).substr(start, end - start));
        if (end < path.size()) url += '/';
        start = end + 1;
    }
    return url;
}

// Uses lstat, so a link counts as no file even when it points to one.
bool IsPlainFileAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Cuts at the last dot only: "pack.v2.manifest" gives "pack.v2", the name under which the list
// must hold the package.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The folder part of a manifest's address: what precedes its last separator, with every
// backslash made a forward slash, so that a web address keeps its scheme separator whole.
std::string DirectoryOf(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string AssetsDownloader::LastPathSegment(std::string_view url) {
    // The query goes first, since a slash inside it would otherwise be taken for the last
    // separator: "a/b?x=c/d" gives "b". A missing mark is npos, the largest value, so min picks
    // the earlier mark or keeps the whole text.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    const size_t slash = url.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

void AssetsDownloader::Init() { platform::Engine::Get().Scenes().KeepAcrossLoads(GetSceneObject()); }

// assetsCachePath changes meaning here: a plain folder name before, an absolute path ending in "/"
// after, or empty when the cache is off. The other methods test for empty before they touch the
// disk.
void AssetsDownloader::OnCreate() {
    const fs::path& data = platform::GetDevice().DataDirectory();
    std::string why;
    if (!IsPlainFileName(assetsCachePath, why)) {
        platform::log::Error("AssetsDownloader: the cache folder name " +
                             platform::log::Quoted(assetsCachePath) + " is refused (" + why +
                             "); using \"Assets\"");
        assetsCachePath = "Assets";
    }
    if (data.empty()) {
        platform::log::Warning("AssetsDownloader: no data folder, so nothing is cached this run");
        assetsCachePath.clear();
        return;
    }
    std::string root = data.string();
    std::replace(root.begin(), root.end(), '\\', '/');
    root += "/" + assetsCachePath + "/";
    std::error_code error;
    const auto status = fs::symlink_status(root, error);
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
        platform::log::Error("AssetsDownloader: " + platform::log::Quoted(root) +
                             " is not a folder, so nothing is cached this run");
        assetsCachePath.clear();
        return;
    }
    fs::create_directories(root, error);
    if (error) {
        platform::log::Error("AssetsDownloader: cannot create " + platform::log::Quoted(root) + ": " +
                             error.message());
        assetsCachePath.clear();
        return;
    }
    assetsCachePath = root;
    // Offline, a deleted copy could not be fetched again, so old files are kept until a run that
    // has a connection.
    if (platform::GetDevice().IsInternetReachable()) CacheClean(assetsCachePath);
}

// A refused name leaves the earlier sub-folder in use, while a name that turns out not to be a
// folder falls back to the cache root.
void AssetsDownloader::SetDirectoryCache(const std::string& folder) {
    std::string why;
    if (!folder.empty() && !IsPlainFileName(folder, why)) {
        platform::log::Error("AssetsDownloader: the cache sub-folder " + platform::log::Quoted(folder) +
                             " is refused: " + why);
        return;
    }
    // Set before the checks below because GetCachePath() builds its result from dirCache: root
    // "/d/Assets/" and "promo" give "/d/Assets/promo/".
    dirCache = folder;
    if (!folder.empty() && !assetsCachePath.empty()) {
        std::error_code error;
        const auto status = fs::symlink_status(GetCachePath(), error);
        if (!fs::exists(status)) fs::create_directory(GetCachePath(), error);
        if (!fs::is_directory(fs::symlink_status(GetCachePath(), error))) {
            platform::log::Error("AssetsDownloader: the cache sub-folder " + platform::log::Quoted(folder) +
                                 " is not a folder");
            dirCache.clear();
        }
    }
}

void AssetsDownloader::CacheClean(const std::string& basePath) const {
    // Entries are gathered first and deleted later, so the folder does not change under the
    // iterator. The error_code overloads keep an unreadable folder from throwing; what was
    // gathered up to then is still handled.
    std::error_code error;
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(basePath, error), end; !error && it != end; it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error) break;
        if (fs::is_directory(status)) {
            folders.push_back(it->path());
        } else if (fs::is_regular_file(status)) {
            files.push_back(it->path());
        }
    }
    for (const auto& folder : folders)
        CacheClean(folder.string());
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Times are compared as fractional days: 86400 seconds, or 864e11 nanoseconds, make one day.
    const double today =
        static_cast<double>(now.tv_sec) / 86400.0 + static_cast<double>(now.tv_nsec) / 864e11;
    for (const auto& file : files) {
        struct stat info {};
        // The file may have gone or been replaced since it was listed, and its access time is
        // needed anyway.
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double accessed = static_cast<double>(info.st_atim.tv_sec) / 86400.0 +
                                static_cast<double>(info.st_atim.tv_nsec) / 864e11;
        // With cacheCleanTime 7, a file last read 7.5 days ago goes and one read 6.9 days ago
        // stays. A failed removal is ignored, and the file is looked at again at the next
        // cleaning.
        if (today - accessed > static_cast<double>(cacheCleanTime)) fs::remove(file, error);
    }
}

int AssetsDownloader::GetVersionFile(const std::string& manifestPath) {
    // -1 for an absent file lies below every real version, so a first download counts as newer.
    if (!IsPlainFileAt(manifestPath)) return -1;
    return GetVersionText(FileHandler::ReadFile(manifestPath));
}

bool AssetsDownloader::DownManifestNewer(std::string_view textNewFile, const std::string& filename) const {
    std::string why;
    // With the cache off, GetCachePath() would start at the file system's root, so no path may be
    // built from it.
    if (!IsPlainFileName(filename, why) || assetsCachePath.empty()) return false;
    // Strictly greater: 12 against a cached 11 or against no copy (-1) is newer, 12 against 12 is
    // not. A text without a readable version gives -1 and so never replaces anything.
    return GetVersionText(textNewFile) > GetVersionFile(GetCachePath() + filename);
}

std::unique_ptr<platform::WebRequest> AssetsDownloader::Fetch(const std::string& url,
                                                              platform::WebRequestOptions options) {
    // File addresses skip the network test because DownloadBundle opens cached packages through
    // them, which must work offline. The refusal is itself a request, so callers wait for it and
    // read its error like any other.
    if (!IsFileUrl(url) && !platform::GetDevice().IsInternetReachable())
        return platform::WebRequest::Failed(url, "the internet is not reachable");
    return platform::WebRequest::Get(url, std::move(options));
}

void AssetsDownloader::EndDownload(const std::string& url) {
    const auto it = std::find(currDown.begin(), currDown.end(), url);
    if (it != currDown.end()) currDown.erase(it);
}

void AssetsDownloader::DownloadListManifest(const std::string& pathMainManifest, DatasRef datas) {
    StartRoutine(DownloadMainManifest(pathMainManifest, std::move(datas)));
}

void AssetsDownloader::DownloadBundleManifest(const std::string& pathManifest, DatasRef datas) {
    StartRoutine(DownloadBundle(pathManifest, std::move(datas)));
}

// Both parameters are taken by value: the coroutine outlives the call that started it, and a
// reference could dangle after the first wait.
platform::Routine AssetsDownloader::DownloadMainManifest(std::string path, DatasRef datas) {
    // A second call for an address still under way ends silently; its caller hears of the result
    // through the event of the first.
    if (std::find(currDown.begin(), currDown.end(), path) != currDown.end()) co_return;
    currDown.push_back(path);
    const std::string name = LastPathSegment(path);
    std::string why;
    std::unique_ptr<platform::WebRequest> request;
    if (assetsCachePath.empty()) {
        request = platform::WebRequest::Failed(path, "the download cache is off");
    } else if (!IsPlainFileName(name, why)) {
        request = platform::WebRequest::Failed(path, "the list's file name is refused: " + why);
    } else {
        request = Fetch(path, InMemory(maxManifestBytes));
    }
    co_await platform::Until{[r = request.get()] { return r->IsDone(); }};

    if (request->Succeeded() && !request->BodyText().empty()) {
        const std::string body(request->BodyText());
        std::string problem;
        auto parsed = ParseListManifest(body, problem);
        if (!parsed) {
            platform::log::Error("AssetsDownloader: the list manifest " + platform::log::Quoted(path) +
                                 " is refused: " + problem);
        }
        auto list = std::make_shared<DownloadDatas>(parsed ? std::move(*parsed) : DownloadDatas{});
        list->shouldUpdate = DownManifestNewer(body, name);
        if (list->shouldUpdate) {
            // The cached list must be read before Replace overwrites it, as it alone tells which
            // packages were known. If it named a, b and c and the new one names a and c, then b
            // and its manifest are deleted.
            const DownloadDatas cached = LoadManifest(FileHandler::ReadFile(GetCachePath() + name));
            for (const auto& old : cached.datas) {
                const bool kept = std::any_of(list->datas.begin(), list->datas.end(),
                                              [&](const BundleDatas& b) { return b.name == old.name; });
                if (kept) continue;
                std::error_code error;
                fs::remove(GetCachePath() + old.name + ".manifest", error);
                fs::remove(GetCachePath() + old.name, error);
            }
            std::string error;
            if (!FileHandler::Replace(GetCachePath() + name, body, error))
                platform::log::Error("AssetsDownloader: cannot store " + platform::log::Quoted(name) + ": " +
                                     error);
        }
        // The body is freed and the address released before listeners run, so one of them may ask
        // for the same list again at once. No member is used after the event.
        request.reset();
        EndDownload(path);
        downloadPartCompleted.Invoke(path, list);
        co_return;
    }
    // An answer without a body counts as a failure, although the request itself succeeded.
    const std::string error = request->Succeeded() ? "the list manifest is empty" : request->Error();
    platform::log::Error(error + " " + platform::log::Quoted(path));
    EndDownload(path);
    // A caller that passed a list gets the same one back with its failure counted, and can compare
    // `tries` with its limit. Without one, the cached list stands in, or an empty list of version
    // -1 when the cache is off or the name is refused.
    if (datas) {
        ++datas->tries;
        downloadFailed.Invoke(path, datas);
    } else {
        std::string ignored;
        const bool cachedName = !assetsCachePath.empty() && IsPlainFileName(name, ignored);
        downloadFailed.Invoke(
            path,
            std::make_shared<DownloadDatas>(
                cachedName ? LoadManifest(FileHandler::ReadFile(GetCachePath() + name)) : DownloadDatas{}));
    }
}

platform::Routine AssetsDownloader::DownloadBundle(std::string manifestPath, DatasRef datas) {
    if (std::find(currDown.begin(), currDown.end(), manifestPath) != currDown.end()) co_return;
    currDown.push_back(manifestPath);
    // Tells, after listeners have run, whether this object still exists.
    const platform::Ref<AssetsDownloader> self(this);
    const std::string name = WithoutExtension(LastPathSegment(manifestPath));
    // The entry is looked up again after every wait: the caller owns the list and may change it.
    auto entry = [&]() -> BundleDatas* {
        if (!datas) return nullptr;
        for (auto& b : datas->datas)
            if (b.name == name) return &b;
        return nullptr;
    };
    std::string failingAddress = manifestPath;
    std::string failure;
    std::string why;
    // With the cache off this path is meaningless, but `failure` is then set below and the path is
    // never opened.
    const std::string cacheFile = GetCachePath() + name;
    std::unique_ptr<platform::WebRequest> request;
    bool useCache = true;
    if (assetsCachePath.empty()) {
        failure = "the download cache is off";
    } else if (entry() == nullptr) {
        failure = "the list has no package named " + platform::log::Quoted(name);
    } else if (!IsPlainFileName(name, why)) {
        failure = "the package name is refused: " + why;
    } else if (datas->shouldUpdate || entry()->shouldUpdate) {
        ++entry()->tries;
        request = Fetch(manifestPath, InMemory(maxManifestBytes));
        co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
        if (!request->Succeeded()) {
            failure = request->Error();
        } else if (entry() == nullptr) {
            failure = "the list has no package named " + platform::log::Quoted(name);
        } else {
            // Copied, because `request` is reassigned for the package below while this text is
            // still to be stored.
            const std::string manifest(request->BodyText());
            // A newer list does not mean that each package changed: if this manifest is 7 on the
            // server and 7 in the cache, the mark stays false and the cached copy is opened.
            if (!entry()->shouldUpdate)
                entry()->shouldUpdate = DownManifestNewer(manifest, name + ".manifest");
            if (entry()->shouldUpdate) {
                // From here on a failure ends in downloadFailed; the older copy is not opened in
                // its place.
                useCache = false;
                const std::string cachedManifest = cacheFile + ".manifest";
                // Must come before Replace, which overwrites the only record of the previous
                // version.
                if (IsPlainFileAt(cachedManifest)) entry()->oldVersion = GetVersionFile(cachedManifest);
                // The package lies beside its manifest: "dir/pack.manifest" leads to "dir/pack".
                // The log then names this address, while the events keep reporting manifestPath.
                failingAddress = DirectoryOf(manifestPath) + "/" + name;
                request = Fetch(failingAddress, {.maxBytes = maxPackageBytes,
                                                 .toFile = cacheFile,
                                                 .timeoutSeconds = kPackageTimeoutSeconds});
                co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
                std::string error;
                if (!request->Succeeded()) {
                    failure = request->Error();
                } else if (entry() == nullptr) {
                    failure = "the list has no package named " + platform::log::Quoted(name);
                } else if (!FileHandler::Replace(cachedManifest, manifest, error)) {
                    // The package is new but its manifest old: the next run fetches it again.
                    failure = "cannot store the package manifest: " + error;
                } else {
                    // The body went to disk, so it is read back here. SetDataBundle takes the
                    // version from the stored manifest, which is why Replace has to come first.
                    SetDataBundle(*entry(), cacheFile, FileHandler::ReadFile(cacheFile));
                    request.reset();
                    EndDownload(manifestPath);
                    downloadPartCompleted.Invoke(manifestPath, datas);
                    co_return;
                }
            }
        }
    }
    if (failure.empty() && useCache) {
        if (!IsPlainFileAt(cacheFile)) {
            failure = "no cached copy of " + platform::log::Quoted(name);
        } else {
            // The cached copy passes through the same request type, so the size cap and the
            // waiting work as for a download.
            request = Fetch(FileUrl(cacheFile), InMemory(maxPackageBytes));
            co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
            if (!request->Succeeded()) {
                failure = request->Error();
            } else if (entry() == nullptr) {
                failure = "the list has no package named " + platform::log::Quoted(name);
            } else {
                BundleDatas& bundle = *entry();
                SetDataBundle(bundle, cacheFile, request->TakeBody());
                // Equal versions tell listeners that nothing changed.
                bundle.oldVersion = bundle.version;
                request.reset();
                downloadPartCompleted.Invoke(manifestPath, datas);
                // A listener may have destroyed the downloader, so currDown is touched only if it
                // is still there.
                if (self) EndDownload(manifestPath);
                co_return;
            }
        }
    }
    platform::log::Error("AssetsDownloader: " + platform::log::Quoted(failingAddress));
    platform::log::Error(failure);
    // Every failure above arrives here, and the address is released before the event so that a
    // listener can retry at once.
    EndDownload(manifestPath);
    downloadFailed.Invoke(manifestPath, datas);
}

void AssetsDownloader::SetDataBundle(BundleDatas& bundle, const std::string& pathFile, std::string body) {
    std::string error;
    platform::AssetPackageLimits limits;
    limits.maxDecompressedBytes = maxUnpackedBytes;
    bundle.bundle = platform::AssetPackage::Open(std::move(body), error, limits);
    if (!bundle.bundle)
        platform::log::Error("AssetsDownloader: " + platform::log::Quoted(pathFile) + ": " + error);
    bundle.isDone = true;
    bundle.version = GetVersionFile(pathFile + ".manifest");
    if (bundle.bundle) {
        for (const auto& asset : bundle.bundle->GetAllAssetNames()) {
            // The first name in the package's own order wins, and a package without a match leaves
            // mainAssetPrefab as it was.
            if (asset.find(kTemplateExtension) != std::string::npos) {
                bundle.mainAssetPrefab = asset;
                break;
            }
        }
    }
}

}  // namespace Orvelle::Bellmast

// The authored assetsCachePath is the plain folder name, which OnCreate later replaces with the
// full path.
GW_REFLECT(Orvelle::Bellmast::AssetsDownloader, "Orvelle.Bellmast.AssetsDownloader", platform::Component)
    .Field("assetsCachePath", &Orvelle::Bellmast::AssetsDownloader::assetsCachePath)
    .Field("dirCache", &Orvelle::Bellmast::AssetsDownloader::dirCache)
    .Field("cacheCleanTime", &Orvelle::Bellmast::AssetsDownloader::cacheCleanTime);
