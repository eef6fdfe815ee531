#pragma once
// `AssetsDownloader`: fetches the promotion server's asset packages into the download cache.
//
// A list manifest names the packages; every package has a manifest whose version decides whether
// the cached package is still good. A package is downloaded only when its manifest is newer than
// the cached one; otherwise the cached copy is opened. Every finished or failed fetch is reported
// through `downloadPartCompleted` or `downloadFailed`. The downloader is made once and kept across
// scene loads; on creation it prepares the cache folder "Assets" in the data folder and, when the
// internet is reachable, deletes the files there that nobody read for `cacheCleanTime` days (on the
// file worker, before any fetch reads or stores a cache file).
//
// Everything a server sends is outside input: a name that is not a plain file name is refused
// (cache_names.h), nothing is read or written outside the cache folder, no link in it is
// followed, bodies are capped while they stream, and a failed or capped fetch leaves the cached
// copy as it was and no partial file. A downloaded package is checked whole (it opens, every
// entry reads through with its CRC, within the caps) before it replaces the cached one; a refused
// one is reported as failed and changes nothing. A package manifest is stored only once its package
// is, and a list manifest only once every package it names is in: until then a newer list is
// fetched again and its packages compared again. A list that is refused (any malformed line or
// refused name) is reported as failed and changes nothing on disk.
//
// Every read, check, rename and removal of a cache file runs on the file worker
// (platform/device/file_worker.h); the frame only starts fetches and takes finished results.
//
// Manifests are text split at '\n' alone. The first line is the version line: from index 21 on
// (the first 21 characters are a label) a decimal integer. A list manifest has four header lines,
// then four lines per package: (ignored), "label: name", (ignored), "label: value".

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/reflect.h"
#include "platform/core/delegate.h"
#include "platform/core/routine.h"
#include "platform/device/file_worker.h"
#include "platform/web/asset_package.h"
#include "platform/web/web_request.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Bellmast {

struct OpenedPackage;

class AssetsDownloader : public Orvelle::Tools::MonoSingleton<AssetsDownloader> {
  public:
    // One package entry of a list manifest, and its state.
    struct BundleDatas {
        int tries = 0;                // network fetches of this package's manifest started so far
        std::string name;             // the package's file name, on the server and in the cache
        bool isDone = false;          // the package has been opened
        int oldVersion = 0;           // version of the package before this fetch (0 until known)
        int version = 0;              // version of the opened package, from its cached manifest
        bool shouldUpdate = false;    // download the package instead of opening the cached copy
        std::string mainAssetPrefab;  // the package's first object template
        int value = 0;                // ordering number from the list manifest
        std::shared_ptr<platform::AssetPackage> bundle;  // once opened
    };

    // One parsed list manifest.
    struct DownloadDatas {
        int version = -1;                // -1: the list has none
        bool shouldUpdate = false;       // newer than the cached copy
        std::vector<BundleDatas> datas;  // in file order
        int tries = 0;                   // failed fetches of this list so far
    };

    using DatasRef = std::shared_ptr<DownloadDatas>;
    using DownloadEvent = platform::MulticastDelegate<void(std::string, DatasRef)>;

    static inline const int maxTries = 20;        // retry limit, for callers that retry
    static inline const float delayTries = 2.0f;  // seconds before a retry
    static inline const int manifestHeader = 4;   // header lines of a list manifest
    static inline const int bundleInfosSize = 4;  // lines per package entry

    // Caps on what a server may send, checked while the bodies stream.
    std::size_t maxManifestBytes = 1u << 20;
    std::size_t maxPackageBytes = 256u << 20;
    std::uint64_t maxUnpackedBytes = 512ull << 20;  // a package's entries, decompressed, in all
    std::size_t maxPackageEntries = 4096;

    std::string_view TypeName() const override { return "Orvelle.Bellmast.AssetsDownloader"; }

    // Fetches the list manifest at `pathMainManifest`; `datas` is the caller's current list, or null.
    void DownloadListManifest(const std::string& pathMainManifest, DatasRef datas);
    // Fetches (or opens from the cache) the package whose manifest is at `pathManifest`.
    void DownloadBundleManifest(const std::string& pathManifest, DatasRef datas);

    // The cache folder: the cache root + dirCache + "/".
    std::string GetCachePath() const { return assetsCachePath + dirCache + "/"; }
    // False when this run caches nothing (no data folder, or the folder could not be made).
    bool CacheReady() const { return !assetsCachePath.empty(); }
    // A sub-folder of the cache root (a plain folder name, or empty); anything else is refused.
    void SetDirectoryCache(const std::string& folder);

    DownloadEvent downloadPartCompleted;
    DownloadEvent downloadFailed;

    // Manifest parsing (pure; a bad text reads as version -1 without entries).
    static DownloadDatas LoadManifest(std::string_view manifestText);
    static int GetVersionText(std::string_view manifestText);
    static int GetVersion(std::string_view manifestLine);
    static int GetVersionFile(const std::string& manifestPath);
    bool DownManifestNewer(std::string_view textNewFile, const std::string& filename) const;

    // Deletes, on the file worker, the files below `basePath` (depth first) last read more than
    // cacheCleanTime days ago (UTC). Folders and links stay; links are never followed. The cache's
    // later jobs run after it.
    void CacheClean(const std::string& basePath) const;

    // The last segment of a URL's path, without query or fragment.
    static std::string LastPathSegment(std::string_view url);

    const std::vector<std::string>& CurrentDownloads() const { return currDown; }
    int CacheCleanTime() const { return cacheCleanTime; }

    // A fetch of `url`: fails at once when it needs the network and the device has none.
    static std::unique_ptr<platform::WebRequest> Fetch(const std::string& url,
                                                       platform::WebRequestOptions options);

  protected:
    void Init() override;
    void OnCreate() override;

  private:
    GW_REFLECT_ACCESS;
    platform::Routine DownloadMainManifest(std::string path, DatasRef datas);
    platform::Routine DownloadBundle(std::string manifestPath, DatasRef datas);
    void SetDataBundle(BundleDatas& bundle, OpenedPackage opened);
    void EndDownload(const std::string& url);
    // Stores the pending list `datas` once all its packages are in; the store, or null.
    std::shared_ptr<platform::FileTask<std::string>> StoreListIfComplete(const DatasRef& datas);

    // A newer list whose packages are not all in yet, and where it is stored once they are.
    struct PendingList {
        std::weak_ptr<DownloadDatas> list;
        std::string file;
        std::string body;
    };

    std::string assetsCachePath = "Assets";
    std::string dirCache;
    int cacheCleanTime = 7;
    std::vector<std::string> currDown;
    std::vector<PendingList> pendingLists;
};

}  // namespace Orvelle::Bellmast
