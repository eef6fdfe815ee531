#pragma once
// Animation records: authored picks of a scene object and a parameter of its animation state
// machine (or one of the reserved names "enable" and "disable"), played at once or after a delay.
//
//   DataEnum_Animation                 the play step (GameActions::PlayAnimations) with value 0
//   DataEnum_Animation_Delayed         a trigger fires `delay` seconds later; any other kind is
//                                      set at once to `delay` (the field doubles as the value)
//   DataEnum_Animation_RandomDelayed   the same with a number drawn from `delay` to `maxDelay`
//   AnimationTrigger                   one of the three, by `typeClass`
//
// A record resolves its state machine and the kind of its parameter on its first play (Init) and
// keeps them. Delays run on the game clock on the routine host, so they outlive the scene that
// played them and stand still while the clock is paused; the delayed play works on a copy of the
// record taken when the delay began (its handles answer missing if the objects went meanwhile).
//
// Plays are plain functions, not virtual: each record type plays as its own type, and
// GameActions::PlayAnimations has one form per type.

#include <string>
#include <vector>

#include "platform/animation/animation_state_machine.h"
#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "play/data_enum.h"

namespace Orvelle::Tools {

struct DataEnum_Animation : DataEnum<platform::SceneObject> {
    platform::Ref<platform::AnimationStateMachine> animator;  // authored; replaced by item's own on Init
    int type = static_cast<int>(platform::ParameterKind::Trigger);  // stored kind (1, 3, 4, 9)
    bool forceEnabled = true;

    // Once: takes the state machine on `item` itself when `item` is live (none if it has none),
    // then the kind of its first parameter named `trigger`, if any.
    void Init();
    // Init, then the play step with value 0.
    void Play();
    // The animation play step (GameActions::PlayAnimations).
    static void Play(platform::SceneObject* gm, platform::AnimationStateMachine* an, std::string_view trigger,
                     bool forceEnabled, int type, float value);

    bool Initialised() const { return init; }

  protected:
    // Plays a copy of the base record after `seconds` of game clock, on the routine host.
    void PlayLater(float seconds) const;

  private:
    GW_REFLECT_ACCESS;
    bool init = false;
};

struct DataEnum_Animation_Delayed : DataEnum_Animation {
    float delay = 0.0f;

    void Play();
};

struct DataEnum_Animation_RandomDelayed : DataEnum_Animation_Delayed {
    float maxDelay = 0.0f;

    void Play();
};

struct AnimationTrigger : DataEnum_Animation_RandomDelayed {
    enum class TypeTrigger { Trigger = 0, Delayed = 1, MinMax = 2 };

    TypeTrigger typeClass = TypeTrigger::Trigger;

    void Play();
};

namespace Extensions {

// Plays each element in order; a missing list does nothing. Every element is resolved (Init) in
// the list first, and then copies of them play: their plays run game code, which may change the
// list or destroy whoever holds it.
void Play(std::vector<AnimationTrigger>* triggers);

}  // namespace Extensions

}  // namespace Orvelle::Tools
