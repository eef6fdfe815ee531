#include "play/random_start_animation.h"

#include "platform/animation/animation_state_machine.h"
#include "platform/animation/clip_animation.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

void RandomStartAnimation::PlayCurrentAnimationAtRandomTime() {
    if (auto* machine = GetComponent<platform::AnimationStateMachine>()) {
        // A machine after this component on the object starts its controller when the object's
        // creation reaches it, after this enable: start it now, as that would.
        if (machine->LayerCount() == 0 && machine->controller.Get() != nullptr)
            machine->SetController(machine->controller.Get());
        const int state = machine->GetCurrentAnimatorStateInfo(0).fullPathHash;
        machine->Play(state, -1, platform::SharedRandom().Range(0.1f, 1.0f));
        return;
    }
    if (auto* animation = GetComponent<platform::ClipAnimation>()) {
        if (const platform::AnimationClip* clip = animation->clip.Get()) {
            animation->SetTime(platform::SharedRandom().Range(0.0f, clip->Length()));
        }
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::RandomStartAnimation, "Orvelle.Tools.RandomStartAnimation", platform::Component)
    .Field("PlayOnWake", &Orvelle::Tools::RandomStartAnimation::PlayOnWake)
    .Method("PlayCurrentAnimationAtRandomTime",
            &Orvelle::Tools::RandomStartAnimation::PlayCurrentAnimationAtRandomTime);
