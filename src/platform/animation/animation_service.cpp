#include "platform/animation/animation_service.h"

#include "platform/animation/animation_state_machine.h"
#include "platform/animation/clip_animation.h"
#include "platform/core/engine.h"
#include "platform/core/instance_list.h"

namespace platform {
namespace {

template <class Kind>
void AdvanceAll(float deltaTime) {
    // By index over the length read at the start (instance_list.h): an event may enable, disable
    // or destroy any animator; those enabled meanwhile start next frame.
    auto& list = InstanceList<Kind>::Enabled();
    const typename InstanceList<Kind>::WalkScope scope(list);
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        if (Kind* animator = list.At(i)) animator->Advance(deltaTime);
    }
}

class AnimationService final : public FrameService {
  public:
    void RunStep() override {
        const float deltaTime = Engine::Get().Clock().FrameTime();
        AdvanceAll<AnimationStateMachine>(deltaTime);
        AdvanceAll<ClipAnimation>(deltaTime);
    }
};

}  // namespace

void EnsureAnimationService() {
    static AnimationService service;
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::Animation, service, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
}

}  // namespace platform
