#pragma once
// `Consequence`: an authored record that applies one effect when resolved: a trigger, a state to
// play or a boolean on an animation state machine, or switching scene objects on or off.

#include <string>
#include <vector>

#include "platform/animation/animation_state_machine.h"
#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

struct Consequence {
    enum class Etype {
        AnimatorTrigger = 0,
        AnimatorToPlay = 1,
        AnimatorBoolean = 2,
        GameobjectToEnable = 3,
        GameobjectToDisable = 4
    };

    Etype _type = Etype::AnimatorTrigger;
    std::vector<platform::Ref<platform::SceneObject>> _gameObjects;
    std::string _name;
    platform::Ref<platform::AnimationStateMachine> _animator;
    bool _boolValue = false;

    // By `_type`; a missing state machine or object is skipped. Switching objects runs their
    // hooks, which may destroy this record's owner: the walk goes over a copy of the list.
    void Resolve() const;
};

// A named state of an animation state machine, as authored; it carries no behaviour.
struct AnimationSelector {
    platform::Ref<platform::AnimationStateMachine> animator;
    std::string name;
    int index = 0;
};

}  // namespace Orvelle::Tools
