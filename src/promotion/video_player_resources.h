#pragma once
// `VideoPlayerResources`: the resource files of a content item with a video. Loading points the
// first video player of its hierarchy at the first ".mp4" file of `files` that is in the cache.
// With none there, the files are fetched again and the next load finds it; if that fetch brings
// no video either, the log says so and nothing more is fetched until the next Redownload.

#include "platform/core/ref.h"
#include "platform/video/video_player.h"
#include "promotion/assets_resources.h"

namespace Orvelle::Bellmast {

class VideoPlayerResources : public AssetsResources {
  public:
    platform::Ref<platform::VideoPlayer> vp;
    bool init = false;

    void Load() override;
    void Redownload() override;

  protected:
    void OnCreate() override;

  private:
    bool refetched_ = false;  // this load follows a fetch that Load itself asked for
};

}  // namespace Orvelle::Bellmast
