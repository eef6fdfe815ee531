/*
 * Fetches promotion packages into a disk cache and hands them over opened. DownloadMainManifest
 * gets the list of packages, compares its version with the cached copy and removes files of
 * packages that left it; DownloadBundle brings in one package, from the network when its manifest
 * is newer, else from the cache. Both are routines that wait on web requests and on jobs of the
 * shared file worker, then raise downloadPartCompleted or downloadFailed. currDown keeps an
 * address from being fetched twice at once, and pendingLists holds a new list's text until its
 * packages are open. An empty assetsCachePath means the cache is off.
 */
#include "promotion/assets_downloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/file_worker.h"
#include "promotion/cache_jobs.h"
#include "promotion/cache_names.h"
#include "promotion/file_handler.h"
#include "promotion/manifest_text.h"

namespace Orvelle::Bellmast {

namespace fs = std::filesystem;

namespace {

// Package fetches may take long on a slow line; the cap bounds them anyway.
constexpr long kPackageTimeoutSeconds = 600;
constexpr const char* kTemplateExtension = ".prefab";

// Sets no target file, so the body stays in memory; meant for manifests, whose text is parsed
// here.
platform::WebRequestOptions InMemory(std::size_t maxBytes) {
    platform::WebRequestOptions options;
    options.maxBytes = maxBytes;
    return options;
}

bool IsFileUrl(std::string_view url) { return url.rfind("file://", 0) == 0; }

// Uses lstat, which does not follow a link in the last part of the path: a link to a regular file
// is refused, as are folders and missing files.
bool IsPlainFileAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WithoutExtension(const std::string& name) {
    // Cuts at the last dot only: "forest.v2.manifest" becomes "forest.v2".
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

// A second name of a download's partial file (HoldPartialFile), removed on the worker once the
// download no longer needs it.
class HeldName {
  public:
    HeldName() = default;
    // A copy would post the removal of the same name a second time, so copying is ruled out.
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;
    ~HeldName() {
        // The job carries its own copy of the name, because this object is gone by the time the
        // worker runs it. Release empties name_, and then nothing is posted.
        if (!name_.empty()) platform::FileWorker::Shared().Post([name = name_] { RemoveFiles({name}); });
    }
    void Hold(const std::string& part, const std::string& held) {
        // The name is recorded before the job has run. That is enough, as the removal is queued
        // behind this job on the same worker.
        name_ = held;
        platform::FileWorker::Shared().Post([part, held] { HoldPartialFile(part, held); });
    }
    // The name, for a job that removes it itself.
    std::string Release() { return std::exchange(name_, {}); }

  private:
    std::string name_;
};

}  // namespace

std::string AssetsDownloader::LastPathSegment(std::string_view url) {
    // When a mark is absent, find gives npos, the largest value, so min picks the earlier mark
    // present, or the whole text. For example "packs/list.txt?v=3#top" is cut to "packs/list.txt",
    // and the result is "list.txt". An address that ends in a slash gives an empty name.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    const size_t slash = url.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// The scene object outlives scene changes, and with it the list of running downloads and the lists
// waiting to be stored.
void AssetsDownloader::Init() { platform::Engine::Get().Scenes().KeepAcrossLoads(GetSceneObject()); }

void AssetsDownloader::OnCreate() {
    const fs::path& data = platform::GetDevice().DataDirectory();
    std::string why;
    if (!IsPlainFileName(assetsCachePath, why)) {
        platform::log::Error("AssetsDownloader: the cache folder name " +
                             platform::log::Quoted(assetsCachePath) + " is refused (" + why +
                             "); using \"Assets\"");
        assetsCachePath = "Assets";
    }
    // Clearing assetsCachePath is how the cache is switched off: the download routines and
    // DownManifestNewer test it for empty before they go on.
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
    // Makes missing parent folders too, and reports no error when the folder is already there.
    fs::create_directories(root, error);
    if (error) {
        platform::log::Error("AssetsDownloader: cannot create " + platform::log::Quoted(root) + ": " +
                             error.message());
        assetsCachePath.clear();
        return;
    }
    // From here on the field holds the full path with a trailing slash instead of the folder name,
    // so file and sub-folder names can be appended directly.
    assetsCachePath = root;
    // Cleaning waits for a run with internet access, since a package removed while offline could
    // not be fetched again.
    if (platform::GetDevice().IsInternetReachable()) CacheClean(assetsCachePath);
}

void AssetsDownloader::SetDirectoryCache(const std::string& folder) {
    std::string why;
    // An empty name is accepted and means no sub-folder. A refused name leaves the previous
    // dirCache in force.
    if (!folder.empty() && !IsPlainFileName(folder, why)) {
        platform::log::Error("AssetsDownloader: the cache sub-folder " + platform::log::Quoted(folder) +
                             " is refused: " + why);
        return;
    }
    dirCache = folder;
    if (!folder.empty() && !assetsCachePath.empty()) {
        std::error_code error;
        const auto status = fs::symlink_status(GetCachePath(), error);
        if (!fs::exists(status)) fs::create_directory(GetCachePath(), error);
        if (!fs::is_directory(fs::symlink_status(GetCachePath(), error))) {
            platform::log::Error("AssetsDownloader: the cache sub-folder " + platform::log::Quoted(folder) +
                                 " is not a folder");
            // Later files then go to the cache's main folder instead of a path that cannot hold
            // them.
            dirCache.clear();
        }
    }
}

// The path and the number of days are copied into the job, so it does not touch this component
// when it runs later on the worker.
void AssetsDownloader::CacheClean(const std::string& basePath) const {
    // On the worker's queue, every later job of the cache runs after the walk, so that no fetch
    // reads or stores a file the cleaner is about to remove.
    platform::FileWorker::Shared().Post(
        [basePath, days = cacheCleanTime] { RemoveFilesUnreadFor(basePath, days); });
}

int AssetsDownloader::GetVersionFile(const std::string& manifestPath) {
    // -1 stands for a missing file, so a manifest with version 0 or above counts as newer than
    // nothing.
    if (!IsPlainFileAt(manifestPath)) return -1;
    return GetVersionText(FileHandler::ReadFile(manifestPath));
}

bool AssetsDownloader::DownManifestNewer(std::string_view textNewFile, const std::string& filename) const {
    std::string why;
    if (!IsPlainFileName(filename, why) || assetsCachePath.empty()) return false;
    return GetVersionText(textNewFile) > GetVersionFile(GetCachePath() + filename);
}

std::unique_ptr<platform::WebRequest> AssetsDownloader::Fetch(const std::string& url,
                                                              platform::WebRequestOptions options) {
    // File addresses need no network and skip the test. Being offline still yields a request
    // object, so callers wait on it and read its error the same way as for a real fetch.
    if (!IsFileUrl(url) && !platform::GetDevice().IsInternetReachable())
        return platform::WebRequest::Failed(url, "the internet is not reachable");
    return platform::WebRequest::Get(url, std::move(options));
}

void AssetsDownloader::EndDownload(const std::string& url) {
    // Must run on each way out of a download routine after the address was added; an address left
    // behind would make later calls for it return at once.
    const auto it = std::find(currDown.begin(), currDown.end(), url);
    if (it != currDown.end()) currDown.erase(it);
}

void AssetsDownloader::DownloadListManifest(const std::string& pathMainManifest, DatasRef datas) {
    StartRoutine(DownloadMainManifest(pathMainManifest, std::move(datas)));
}

void AssetsDownloader::DownloadBundleManifest(const std::string& pathManifest, DatasRef datas) {
    StartRoutine(DownloadBundle(pathManifest, std::move(datas)));
}

platform::Routine AssetsDownloader::DownloadMainManifest(std::string path, DatasRef datas) {
    // A second call for an address still under way ends silently: it raises no event, and its
    // caller has to rely on the events of the first.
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

    // The text for a fetch that succeeded with an empty body; a refused list replaces it further
    // down.
    std::string error = request->Succeeded() ? "the list manifest is empty" : request->Error();
    const std::string body = request->TakeBody();
    request.reset();
    const bool cachedName = !assetsCachePath.empty() && IsPlainFileName(name, why);
    const std::string cachedList = cachedName ? GetCachePath() + name : std::string();
    auto cachedText = platform::FileWorker::Shared().Run([cachedList] { return ReadCachedText(cachedList); });
    co_await platform::Until{[&cachedText] { return cachedText->IsDone(); }};
    // The cached list serves two ends: it names the packages whose files may have to go, and it is
    // what downloadFailed hands out when the caller passed no list.
    const DownloadDatas cached = LoadManifest(cachedText->Result());

    std::optional<DownloadDatas> parsed;
    if (!body.empty()) {
        std::string problem;
        parsed = ParseListManifest(body, problem);
        if (!parsed) error = "the list manifest is refused: " + problem;
    }
    if (parsed) {
        auto list = std::make_shared<DownloadDatas>(std::move(*parsed));
        // Only a strictly higher version counts: 4 cached and 5 fetched is an update, 5 and 5 is
        // not, and then the cached files and the stored list stay as they are.
        list->shouldUpdate = GetVersionText(body) > GetVersionText(cachedText->Result());
        if (list->shouldUpdate) {
            std::vector<std::string> dropped;
            for (const auto& old : cached.datas) {
                // Compared by name alone. With a and b cached and a and c in the new list, the
                // files of b are removed, while a stays for DownloadBundle to compare.
                const bool kept = std::any_of(list->datas.begin(), list->datas.end(),
                                              [&](const BundleDatas& b) { return b.name == old.name; });
                if (kept) continue;
                dropped.push_back(GetCachePath() + old.name + ".manifest");
                dropped.push_back(GetCachePath() + old.name);
            }
            auto removed = platform::FileWorker::Shared().Run([dropped] {
                RemoveFiles(dropped);
                return true;
            });
            // Waiting here means the old files have been dealt with before the listeners hear of
            // the new list and start fetching its packages.
            co_await platform::Until{[&removed] { return removed->IsDone(); }};
            // The list is stored once its packages are in, so that a package that failed is fetched
            // again while the list's version stays the same.
            std::erase_if(pendingLists, [&](const PendingList& p) { return p.file == cachedList; });
            // An earlier entry for the same cache file was dropped just above, so an older list
            // that completes late cannot overwrite this one.
            pendingLists.push_back({list, cachedList, body});
            // A list without packages is complete already, as all_of over nothing is true, and is
            // stored right here.
            const auto stored = StoreListIfComplete(list);
            if (stored) co_await platform::Until{[&stored] { return stored->IsDone(); }};
        }
        // The address is freed before the event goes out, so that a handler may start the same
        // download again.
        EndDownload(path);
        downloadPartCompleted.Invoke(path, list);
        co_return;
    }
    platform::log::Error(error + " " + platform::log::Quoted(path));
    EndDownload(path);
    if (datas) {
        ++datas->tries;
        downloadFailed.Invoke(path, datas);
    } else {
        downloadFailed.Invoke(path, std::make_shared<DownloadDatas>(cached));
    }
}

std::shared_ptr<platform::FileTask<std::string>> AssetsDownloader::StoreListIfComplete(
    const DatasRef& datas) {
    // Entries hold their list weakly: once nobody else keeps the list, it can no longer be
    // completed and its text is dropped.
    std::erase_if(pendingLists, [](const PendingList& p) { return p.list.expired(); });
    const auto it = std::find_if(pendingLists.begin(), pendingLists.end(),
                                 [&](const PendingList& p) { return p.list.lock() == datas; });
    // Null tells the caller there is nothing to wait for: the list is not pending, or a package is
    // not open yet. With packages a and b, the call after a returns null and the call after b
    // stores the list.
    if (it == pendingLists.end()) return nullptr;
    const bool complete = std::all_of(datas->datas.begin(), datas->datas.end(),
                                      [](const BundleDatas& b) { return b.bundle != nullptr; });
    if (!complete) return nullptr;
    // The job takes the text over before the entry is erased, so a list is written at most once.
    auto stored = platform::FileWorker::Shared().Run(
        [file = it->file, body = std::move(it->body)] { return StoreFile(file, body); });
    pendingLists.erase(it);
    return stored;
}

platform::Routine AssetsDownloader::DownloadBundle(std::string manifestPath, DatasRef datas) {
    if (std::find(currDown.begin(), currDown.end(), manifestPath) != currDown.end()) co_return;
    currDown.push_back(manifestPath);
    const std::string name = WithoutExtension(LastPathSegment(manifestPath));
    // The entry is looked up again after every wait: the caller owns the list and may change it.
    auto entry = [&]() -> BundleDatas* {
        if (!datas) return nullptr;
        for (auto& b : datas->datas)
            if (b.name == name) return &b;
        return nullptr;
    };
    const auto noEntry = [&] { return "the list has no package named " + platform::log::Quoted(name); };
    std::string failingAddress = manifestPath;
    std::string failure;
    std::string why;
    // Worked out once, so a change of dirCache during a wait does not split this download over two
    // folders.
    const std::string cacheFile = GetCachePath() + name;
    const std::string staged = cacheFile + kStagedSuffix;
    platform::AssetPackageLimits limits;
    limits.maxEntries = maxPackageEntries;
    limits.maxDecompressedBytes = maxUnpackedBytes;
    const std::size_t maxBytes = maxPackageBytes;
    // Declared before the request, so that it is released after it: the frame that drops a
    // partial file then only drops a name, and the worker frees its blocks.
    HeldName held;
    std::unique_ptr<platform::WebRequest> request;
    std::shared_ptr<platform::FileTask<OpenedPackage>> opening;
    bool downloaded = false;
    // The order matters: entry() has to be found before datas is used in the last test, because a
    // null datas also yields no entry. When neither the list nor the entry asks for an update, the
    // chain falls through and the cached package is opened.
    if (assetsCachePath.empty()) {
        failure = "the download cache is off";
    } else if (entry() == nullptr) {
        failure = noEntry();
    } else if (!IsPlainFileName(name, why)) {
        failure = "the package name is refused: " + why;
    } else if (datas->shouldUpdate || entry()->shouldUpdate) {
        ++entry()->tries;
        request = Fetch(manifestPath, InMemory(maxManifestBytes));
        co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
        // A manifest whose package is gone (the cache cleaner removes each file on its own) counts
        // as none, so that the package is fetched again.
        auto cachedTask = platform::FileWorker::Shared().Run([cacheFile] {
            return IsPlainFileAt(cacheFile) ? GetVersionText(ReadCachedText(cacheFile + ".manifest")) : -1;
        });
        co_await platform::Until{[&cachedTask] { return cachedTask->IsDone(); }};
        const int cachedVersion = cachedTask->Result();
        if (!request->Succeeded()) {
            failure = request->Error();
        } else if (entry() == nullptr) {
            failure = noEntry();
        } else {
            const std::string manifest(request->BodyText());
            // A flag already set is kept, which forces the fetch whatever the versions say.
            // Otherwise cached 3 against fetched 4 fetches the package, 4 against 4 uses the
            // cached one, and a missing package counts as -1.
            if (!entry()->shouldUpdate) entry()->shouldUpdate = GetVersionText(manifest) > cachedVersion;
            if (entry()->shouldUpdate) {
                if (cachedVersion >= 0) entry()->oldVersion = cachedVersion;
                // The package lies beside its manifest under the same name without the extension:
                // "packs/forest.manifest" leads to "packs/forest". Errors from here on name this
                // address.
                failingAddress = DirectoryOf(manifestPath) + "/" + name;
                request =
                    Fetch(failingAddress,
                          {.maxBytes = maxBytes, .toFile = staged, .timeoutSeconds = kPackageTimeoutSeconds});
                if (!request->IsDone()) held.Hold(staged + ".part", staged + kHeldSuffix);
                co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
                if (!request->Succeeded()) {
                    failure = request->Error();
                } else {
                    // The request is let go before the job starts to work on the staged file it
                    // wrote.
                    request.reset();
                    downloaded = true;
                    // Release hands the second name to this job, which removes it first; the
                    // destructor then has nothing left to do.
                    opening = platform::FileWorker::Shared().Run(
                        [staged, cacheFile, manifest, maxBytes, limits, h = held.Release()] {
                            RemoveFiles({h});
                            return InstallPackage(staged, cacheFile, manifest, maxBytes, limits);
                        });
                }
            }
        }
    }
    // No failure and no job means nothing was downloaded, so the package is opened from the cache
    // file.
    if (failure.empty() && !opening) {
        opening = platform::FileWorker::Shared().Run(
            [cacheFile, maxBytes, limits] { return OpenCachedPackage(cacheFile, maxBytes, limits); });
    }
    if (failure.empty()) {
        co_await platform::Until{[&opening] { return opening->IsDone(); }};
        OpenedPackage& opened = opening->Result();
        if (entry() == nullptr) {
            failure = noEntry();
        } else if (!opened.package) {
            failure = platform::log::Quoted(name) + " is refused: " + opened.error;
        } else {
            // This reference is good only until the next wait, during which the list may change;
            // it is not used after that.
            BundleDatas& bundle = *entry();
            SetDataBundle(bundle, std::move(opened));
            // Nothing was replaced, so old and current version are made equal. After a download,
            // oldVersion keeps the cached version noted before the fetch.
            if (!downloaded) bundle.oldVersion = bundle.version;
            const auto stored = StoreListIfComplete(datas);
            if (stored) {
                co_await platform::Until{[&stored] { return stored->IsDone(); }};
                if (!stored->Result().empty())
                    platform::log::Error("AssetsDownloader: cannot store the list: " + stored->Result());
            }
            EndDownload(manifestPath);
            downloadPartCompleted.Invoke(manifestPath, datas);
            co_return;
        }
    }
    // Failures from all the branches above meet here, and the listeners get the caller's list
    // back, which may be null.
    request.reset();
    platform::log::Error("AssetsDownloader: " + platform::log::Quoted(failingAddress));
    platform::log::Error(failure);
    EndDownload(manifestPath);
    downloadFailed.Invoke(manifestPath, datas);
}

void AssetsDownloader::SetDataBundle(BundleDatas& bundle, OpenedPackage opened) {
    bundle.bundle = std::move(opened.package);
    bundle.isDone = true;
    bundle.version = opened.version;
    bundle.mainAssetPrefab.clear();
    if (bundle.bundle) {
        // Takes the first asset whose name contains the extension, at any position: from "a.png",
        // "forest.prefab" and "tree.prefab" it picks "forest.prefab". With no match the name stays
        // empty.
        for (const auto& asset : bundle.bundle->GetAllAssetNames()) {
            if (asset.find(kTemplateExtension) != std::string::npos) {
                bundle.mainAssetPrefab = asset;
                break;
            }
        }
    }
}

}  // namespace Orvelle::Bellmast
// The authored assetsCachePath is a plain folder name; OnCreate overwrites the same field at run
// time.
GW_REFLECT(Orvelle::Bellmast::AssetsDownloader, "Orvelle.Bellmast.AssetsDownloader", platform::Component)
    .Field("assetsCachePath", &Orvelle::Bellmast::AssetsDownloader::assetsCachePath)
    .Field("dirCache", &Orvelle::Bellmast::AssetsDownloader::dirCache)
    .Field("cacheCleanTime", &Orvelle::Bellmast::AssetsDownloader::cacheCleanTime);
