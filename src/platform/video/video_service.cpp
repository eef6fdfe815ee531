#include "platform/video/video_service.h"

#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/video/video_player.h"

namespace platform {
namespace {

class VideoService final : public FrameService {
  public:
    void RunStep() override {
        const double seconds = Engine::Get().Clock().FrameTime();
        // By index over the length read at the start (instance_list.h): an end handler may
        // destroy or enable players; one that leaves meanwhile is skipped.
        auto& list = InstanceList<VideoPlayer>::Enabled();
        const InstanceList<VideoPlayer>::WalkScope scope(list);
        const size_t count = list.Size();
        for (size_t i = 0; i < count; ++i) {
            if (VideoPlayer* player = list.At(i)) player->Advance(seconds);
        }
    }
};

}  // namespace

void EnsureVideoService() {
    static VideoService service;
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::Animation, service, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
}

}  // namespace platform
