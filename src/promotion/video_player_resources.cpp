#include "promotion/video_player_resources.h"

#include <sys/stat.h>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "promotion/cache_names.h"
#include "runtime/game_actions.h"

namespace Orvelle::Bellmast {

namespace {

// A plain file at `path` (a link there is not followed).
bool IsCachedFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void VideoPlayerResources::OnCreate() {
    if (init) return;
    init = true;
    vp = platform::Ref<platform::VideoPlayer>(
        Orvelle::Tools::GameActions::GetComponentHierarchy<platform::VideoPlayer>(&GetSceneObject()));
}

void VideoPlayerResources::Redownload() {
    refetched_ = false;
    AssetsResources::Redownload();
}

void VideoPlayerResources::Load() {
    if (!init) OnCreate();
    const std::string folder = CacheFolder();
    for (size_t i = 0; !folder.empty() && i < files.size(); ++i) {
        const std::string name = files[i];
        std::string why;
        if (name.find(".mp4") == std::string::npos || !IsPlainFileName(name, why) ||
            !IsCachedFile(folder + name))
            continue;
        if (platform::VideoPlayer* player = vp.Get()) player->url = folder + name;
        refetched_ = false;
        AssetsResources::Load();
        return;
    }
    if (refetched_) {
        refetched_ = false;
        platform::log::Error("VideoPlayerResources on " + GetSceneObject().Path() +
                             ": no video file arrived, so none is shown");
        AssetsResources::Load();
        return;
    }
    const platform::Ref<VideoPlayerResources> self(this);
    Redownload();
    if (!self) return;
    refetched_ = true;
    AssetsResources::Load();
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::VideoPlayerResources, "Orvelle.Bellmast.VideoPlayerResources",
           Orvelle::Bellmast::AssetsResources)
    .Field("vp", &Orvelle::Bellmast::VideoPlayerResources::vp);
