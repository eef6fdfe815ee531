/*
 * Plays short wobbles, pulses and jumps by computing each pose from the one recorded in OnCreate,
 * never from the current one, so repeated or interrupted effects do not add up. StartCase checks
 * an effect, replaces the routine in the slot of its movement and leaves the new one to the
 * routine host. Run then advances the time each frame and passes it through UpdateChannel to one
 * of three writers, which shape it with Bounce or FullControle. OnCreate has to come first, since
 * ClampEnd and the writers all rely on the recorded pose.
 */
#include "input/touch_covfefe.h"

#include <cmath>
#include <string>

#include "platform/authoring/reflect.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {
namespace {

using platform::Vector3;

constexpr float kPi = 3.1415927f;

// The number is later used as an index into `_coroutines`, so anything outside 0 to 2 has to be
// stopped before that.
bool IsMovement(TouchCovfefe::EMovement movement) {
    const auto value = static_cast<int32_t>(movement);
    return value >= 0 && value < static_cast<int32_t>(TouchCovfefe::kMovementCount);
}

// Past its end, the channel goes back to its initial value. So does an effect without a duration,
// whose share of time would not be a number.
bool IsOver(const TouchCovfefe::Data& data, float time) { return time > data.time || !(data.time > 0.0f); }

}  // namespace

void TouchCovfefe::OnCreate() {
    const platform::Transform& transform = GetTransform();
    // Only the z angle is kept, and in world space, while scale and position are local. Any x or y
    // tilt is lost at the first ClampEnd or rotation step.
    _initialOrientation = transform.Rotation().EulerAngles().z;
    _initialScale = transform.LocalScale();
    _initialPosition = transform.LocalPosition();
    _coroutines = {};
    wait = platform::EndOfFrame{};
    if (!startOnAwake) return;
    // By index, re-reading the length: starting an effect calls no game code, but stays safe if
    // it ever does.
    const platform::Ref<TouchCovfefe> self(this);
    // Two effects of the same movement share a slot, so of scale, rotation, scale only the
    // rotation and the second scale go on running.
    for (size_t i = 0; self && i < effects.size(); ++i) {
        const Data data = effects[i];
        StartCase(data);
    }
}

// Every enable puts the object back where it was on creation, even if other code has moved it
// since. An effect still running overwrites its channel again at its next step.
void TouchCovfefe::OnEnable() { ClampEnd(); }

void TouchCovfefe::Stop() { ClampEnd(); }

void TouchCovfefe::ClampEnd() {
    platform::Transform& transform = GetTransform();
    transform.SetRotation(platform::Quaternion::Euler({0.0f, 0.0f, _initialOrientation}));
    transform.SetLocalScale(_initialScale);
    transform.SetLocalPosition(_initialPosition);
}

void TouchCovfefe::StartCase(int32_t caseID) {
    // With three effects, 0 to 2 are accepted, while -1 and 3 are logged and leave running effects
    // alone.
    if (caseID < 0 || static_cast<size_t>(caseID) >= effects.size()) {
        platform::log::Error(std::string(platform::ClassName(*this)) + " on " + GetSceneObject().Path() +
                             ": StartCase(" + std::to_string(caseID) + ") names no effect; it has " +
                             std::to_string(effects.size()));
        return;
    }
    // A copy, so later changes to the list do not reach the effect being started.
    const Data data = effects[static_cast<size_t>(caseID)];
    StartCase(data);
}

void TouchCovfefe::StartCase(const Data& data) {
    if (!IsMovement(data.movement)) {
        platform::log::Error(
            std::string(platform::ClassName(*this)) + " on " + GetSceneObject().Path() +
            ": an effect's movement must be rotation (0), scale (1) or translation (2), not " +
            std::to_string(static_cast<int32_t>(data.movement)));
        return;
    }
    const auto slot = static_cast<size_t>(data.movement);
    // Two routines on one channel would overwrite each other every frame, so the old one is
    // stopped first.
    if (_coroutines[slot]) {
        // A handle of a routine that has ended is stopped harmlessly.
        if (CoroutineHolder* host = CoroutineHolder::Instance()) host->StopRoutine(_coroutines[slot]);
        _coroutines[slot] = {};
    }
    _coroutines[slot] = CoroutineHolder::HoldCoroutine(LocalUpdate(data));
}

platform::Routine TouchCovfefe::LocalUpdate(Data data) {
    return Run(platform::Ref<TouchCovfefe>(this), data);
}

// Holds its component by handle: the routine host outlives it.
platform::Routine TouchCovfefe::Run(platform::Ref<TouchCovfefe> self, Data data) {
    // Time is added before the write, so the first pose is already one frame in. With a duration
    // of 0.1 and frames of 0.04, the writes come at 0.04, 0.08 and 0.12; the last is past the end
    // and restores the channel.
    float elapsed = 0.0f;
    for (;;) {
        // Looked up again on every pass, because the component may have been destroyed during the
        // wait.
        TouchCovfefe* reaction = self.Get();
        if (reaction == nullptr) co_return;
        elapsed += platform::Engine::Get().Clock().FrameTime();
        reaction->UpdateChannel(data, elapsed);
        // A copy: the component may be gone by the time the wait ends.
        const platform::EndOfFrame endOfFrame = reaction->wait;
        co_await endOfFrame;
        // Reads only the routine's own values, as the component may be gone by now. The negation
        // also ends an effect whose duration is not a number.
        if (!(elapsed < data.time)) co_return;
    }
}

void TouchCovfefe::UpdateChannel(const Data& data, float time) {
    switch (data.movement) {
        case EMovement::rotation:
            UpdateRotation(data, time);
            break;
        case EMovement::scale:
            UpdateScale(data, time);
            break;
        case EMovement::translation:
            UpdatePosition(data, time);
            break;
    }
}

void TouchCovfefe::UpdateRotation(const Data& data, float time) {
    const float angle = IsOver(data, time) ? _initialOrientation
                                           : Bounce(_initialOrientation, data.valueMaxF, time / data.time,
                                                    static_cast<float>(data.movementQt));
    // Sets the world rotation, so a turning parent does not carry the object along during the
    // effect.
    GetTransform().SetRotation(platform::Quaternion::Euler({0.0f, 0.0f, angle}));
}

void TouchCovfefe::UpdateScale(const Data& data, float time) {
    if (IsOver(data, time)) {
        GetTransform().SetLocalScale(_initialScale);
        return;
    }
    // The share of the duration that has passed: 0.15 s into 0.6 s gives 0.25. IsOver has already
    // ruled out a division by zero.
    const float u = time / data.time;
    const auto q = static_cast<float>(data.movementQt);
    GetTransform().SetLocalScale({FullControle(_initialScale.x, data.valueMax.x, u, q),
                                  FullControle(_initialScale.y, data.valueMax.y, u, q), _initialScale.z});
}

void TouchCovfefe::UpdatePosition(const Data& data, float time) {
    if (IsOver(data, time)) {
        GetTransform().SetLocalPosition(_initialPosition);
        return;
    }
    // The target z is 0, so an object that starts at z 5 is drawn to nearly 0 at first and swings
    // back to 5; one that starts at 0 stays flat.
    GetTransform().SetLocalPosition(Bounce(_initialPosition, Vector3{data.valueMax.x, data.valueMax.y, 0.0f},
                                           time / data.time, static_cast<float>(data.movementQt)));
}

// From 0 to 30 with one movement, this gives 30 at time 0, about 10.2 at 0.2 and about -0.18 at 1.
// The cosine takes radians, so one movement makes about 1.6 swings; with none the value decays
// without swinging.
float TouchCovfefe::Bounce(float from, float to, float time, float mouvements) {
    return (to - from) * std::pow(2.7f, time / -0.2f) * std::cos(mouvements * 10.0f * time * time) + from;
}

Vector3 TouchCovfefe::Bounce(Vector3 from, Vector3 to, float time, float mouvements) {
    return {Bounce(from.x, to.x, time, mouvements), Bounce(from.y, to.y, time, mouvements),
            Bounce(from.z, to.z, time, mouvements)};
}

// From 1 to 1.5 with one movement, this gives 1.375 at time 0.25 and 0.875 at 0.75: the fade has
// begun before the first crest, so `to` is not reached. With no movements the sine is 0 and the
// value stays at `from`.
float TouchCovfefe::FullControle(float from, float to, float time, float movements) {
    return (to - from - (to - from) * time) * std::sin(2.0f * time * kPi * movements) + from;
}

Vector3 TouchCovfefe::FullControle(Vector3 from, Vector3 to, float time, float mouvements) {
    return {FullControle(from.x, to.x, time, mouvements), FullControle(from.y, to.y, time, mouvements),
            FullControle(from.z, to.z, time, mouvements)};
}

}  // namespace Orvelle::Tools

namespace {
// Takes both signs, and refuses a value that is not a number because the comparison is then false.
bool Within(float value, float limit) { return std::fabs(value) <= limit; }
}  // namespace

// Values kept within sizes whose swings and pulses stay finite numbers.
GW_REFLECT(Orvelle::Tools::TouchCovfefe::Data, "Orvelle.Tools.TouchCovfefe.Data")
    .Field("movement", &Orvelle::Tools::TouchCovfefe::Data::movement)
    .Check("movement", "rotation (0), scale (1) or translation (2)",
           [](const Orvelle::Tools::TouchCovfefe::Data& d) { return Orvelle::Tools::IsMovement(d.movement); })
    .Field("valueMax", &Orvelle::Tools::TouchCovfefe::Data::valueMax)
    .Check("valueMax", "values of at most 1e6",
           [](const Orvelle::Tools::TouchCovfefe::Data& d) {
               return Within(d.valueMax.x, 1e6f) && Within(d.valueMax.y, 1e6f);
           })
    .Field("valueMaxF", &Orvelle::Tools::TouchCovfefe::Data::valueMaxF)
    .Check("valueMaxF", "an angle of at most 1e6 degrees",
           [](const Orvelle::Tools::TouchCovfefe::Data& d) { return Within(d.valueMaxF, 1e6f); })
    .Field("time", &Orvelle::Tools::TouchCovfefe::Data::time)
    .Check("time", "a duration of at most 1e6 seconds",
           [](const Orvelle::Tools::TouchCovfefe::Data& d) { return Within(d.time, 1e6f); })
    .Field("movementQt", &Orvelle::Tools::TouchCovfefe::Data::movementQt)
    .Check("movementQt", "a count of at most 1e6", [](const Orvelle::Tools::TouchCovfefe::Data& d) {
        // Every whole number up to the limit is exact as a float, so the bound is sharp. Negative
        // counts pass too: they mirror the scale pulse and leave the cosine swings unchanged.
        return Within(static_cast<float>(d.movementQt), 1e6f);
    });

// StartCase is overloaded, so the cast picks the version that takes an index; without it the
// address would be ambiguous.
GW_REFLECT(Orvelle::Tools::TouchCovfefe, "Orvelle.Tools.TouchCovfefe", platform::Component)
    .Field("effects", &Orvelle::Tools::TouchCovfefe::effects)
    .Field("startOnAwake", &Orvelle::Tools::TouchCovfefe::startOnAwake)
    .Method("StartCase", static_cast<void (Orvelle::Tools::TouchCovfefe::*)(int32_t)>(
                             &Orvelle::Tools::TouchCovfefe::StartCase))
    .Method("Stop", &Orvelle::Tools::TouchCovfefe::Stop)
    .Method("ClampEnd", &Orvelle::Tools::TouchCovfefe::ClampEnd);
