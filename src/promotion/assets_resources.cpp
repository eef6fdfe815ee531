/*
 * Downloads a component's files one after another in a coroutine, while deletion of older copies
 * is queued on the file worker. Enabling, a version change or a direct call to Redownload() leads
 * into Download(), and a finished pass ends in Load(). The `removal` task links the two:
 * Redownload() sets it and Download() waits for it before fetching. `mustRedownload` outlives a
 * stopped or fruitless pass, so enabling the object again retries.
 */
#include "promotion/assets_resources.h"

#include <memory>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/web/url_escape.h"
#include "platform/web/web_request.h"
#include "promotion/assets_downloader.h"
#include "promotion/cache_jobs.h"
#include "promotion/cache_names.h"

namespace Orvelle::Bellmast {

namespace {

// A name of `files` that may become a cache path; otherwise false, after a log line naming it.
bool AcceptedName(const AssetsResources& self, const std::string& name) {
    std::string why;
    if (IsPlainFileName(name, why)) return true;
    platform::log::Error("AssetsResources on " + self.GetSceneObject().Path() + ": the file name " +
                         platform::log::Quoted(name) + " is refused: " + why);
    return false;
}

}  // namespace

std::string AssetsResources::CacheFolder() {
    const AssetsDownloader* downloader = AssetsDownloader::Instance();
    if (downloader == nullptr || !downloader->CacheReady()) {
        platform::log::Error("AssetsResources: there is no download cache, so no file is kept");
        return {};
    }
    return downloader->GetCachePath();
}

// Zero also clears `mustRedownload`, so a later enable does not start a download.
void AssetsResources::SetVersionDifference(int value) {
    mustRedownload = value != 0;
    if (value != 0) {
        Redownload();
    } else {
        Load();
    }
}

void AssetsResources::OnEnable() {
    if (mustRedownload) StartRoutine(Download());
}

void AssetsResources::Redownload() {
    // A listener of onReload may destroy this object, so the reference is tested before any member
    // is touched again.
    const platform::Ref<AssetsResources> self(this);
    loaded = false;
    mustRedownload = true;
    onReload.Invoke();
    if (!self) return;
    const std::string folder = CacheFolder();
    if (!folder.empty()) {
        std::vector<std::string> cached;
        for (size_t i = 0; i < files.size(); ++i)
            if (AcceptedName(*this, files[i])) cached.push_back(folder + files[i]);
        // On the worker, as every cache file's removal; the next download waits for it. A link at
        // a name goes itself; what it points to stays.
        removal = platform::FileWorker::Shared().Run([cached] {
            // The job owns its copy of the paths and does not touch the component, which may be
            // gone by the time it runs.
            RemoveFiles(cached);
            return true;
        });
    }
    // While the object is inactive nothing starts here; `mustRedownload` is already set, so
    // OnEnable() starts the download later.
    if (GetSceneObject().ActiveInHierarchy()) StartRoutine(Download());
}

void AssetsResources::Load() {
    loaded = true;
    onLoad.Invoke();
}

platform::Routine AssetsResources::Download() {
    if (started) co_return;
    co_await platform::NextFrame{};
    started = true;
    // Stopped early (the object went inactive, or was destroyed), the routine lets the next start.
    const platform::Ref<AssetsResources> self(this);
    // A shared_ptr runs its deleter even for a null pointer, so this fires when the coroutine's
    // frame is destroyed, at whatever point it stopped. It holds a Ref because the component may
    // be gone by then.
    const auto release = std::shared_ptr<void>(nullptr, [self](void*) {
        if (AssetsResources* live = self.Get()) live->started = false;
    });
    const auto removing = removal;
    if (removing) co_await platform::Until{[&removing] { return removing->IsDone(); }};
    const std::string folder = CacheFolder();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i];
        // Without a cache folder every file is skipped, yet Load() still runs and `mustRedownload`
        // stays set.
        if (folder.empty() || !AcceptedName(*this, name)) continue;
        const std::string url = link + name;
        platform::WebRequestOptions options;
        options.maxBytes = maxFileBytes;
        options.toFile = folder + name;
        const auto request = AssetsDownloader::Fetch(url, options);
        co_await platform::Until{[r = request.get()] { return r->IsDone(); }};
        if (request->Succeeded()) {
            mustRedownload = false;
        } else {
            platform::log::Error("Couldn't load file " +
                                 platform::log::Quoted(platform::UnescapeUrl(url).value_or(url)) + ": " +
                                 request->Error());
        }
    }
    // Cleared before Load(), because an onLoad listener may call Redownload(), whose routine would
    // return at once if it found `started` set.
    started = false;
    Load();
}

}  // namespace Orvelle::Bellmast

// The registered names "Link" and "VersionDifference" are separate from the C++ names SetLink and
// SetVersionDifference.
GW_REFLECT(Orvelle::Bellmast::AssetsResources, "Orvelle.Bellmast.AssetsResources", platform::Component)
    .Field("files", &Orvelle::Bellmast::AssetsResources::files)
    .Field("onReload", &Orvelle::Bellmast::AssetsResources::onReload)
    .Field("onLoad", &Orvelle::Bellmast::AssetsResources::onLoad)
    .Field("mustRedownload", &Orvelle::Bellmast::AssetsResources::mustRedownload)
    .Method("Redownload", &Orvelle::Bellmast::AssetsResources::Redownload)
    .Method("Load", &Orvelle::Bellmast::AssetsResources::Load)
    .Method("Link", &Orvelle::Bellmast::AssetsResources::SetLink)
    .Method("VersionDifference", &Orvelle::Bellmast::AssetsResources::SetVersionDifference);
