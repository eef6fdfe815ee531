#pragma once
// `CameraRig<Self, StateBase, Limiter, kCopy>`: what both copies of the camera rig `CameraManned`
// share. A rig sits on the camera's scene object and frames one of its authored `targets`: the
// player drags (or an authored control pushes values through InputAxis) to turn the camera around
// the target and to pan it across the target's x/y plane; the framing's limiter, if any, keeps
// the turn and the pan within limits, hard or elastic (rig_maths.h). Every frame after all
// updates (OnAfterFrame) it eases the camera's rotation and position toward the goal.
//
//   Orvelle::Gloamward::CameraManned  the game's StateAble     Delimitor of Orvelle::Gloamward
//   Orvelle::Tarnstep::CameraManned   the toolkit's StateAble  Delimitor of Orvelle::Tarnstep
//
// The copies differ in two ways (kCopy): in a frame whose framing has no target the toolkit copy
// does nothing at all, where the game copy still reads input; and the toolkit copy's SetValues
// changes the turn only when `useRotation` is set and the pan only when `useTranslation` is set,
// where the game copy changes both whatever the switches.
//
// Pointer input. The touch event manager's answers describe the previous frame (its dispatch
// ends the frame), so a drag is taken over one frame after it began: the rig cancels the pending
// presses (ReleaseAll; the touch relays drop theirs) and then subscribes its release handler, so
// it does not get the synthetic release itself. It steers until the next release of any pointer,
// or until the manager it subscribed to is gone. Its input is the pointer's movement since the
// last frame in screen pixels, last minus current, with y measured upwards (the screen's y grows
// downwards), so that both axes of a drag turn and pan the same way round.
//
// Bad values never reach the camera: authored values are checked when read (the registrations),
// InputAxis and InputDistance refuse values that are not finite numbers with one log line, and a
// goal that is still not finite leaves the camera where it is and restarts the framing.
//
// Subclasses that override OnFirstFrame call this base's version.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rig_maths.h"
#include "input/pointer_data.h"
#include "input/touch_event_manager.h"
#include "input/touchable.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"

namespace Orvelle::Tools::rig {

enum class RigCopy { Game, Toolkit };

template <class Self, class StateBase, class Limiter, RigCopy kCopy>
class CameraRig : public StateBase {
  public:
    enum class InputType : int32_t {
        Pointer = 0,  // drag of the pointer
        Data = 1,     // values set through InputAxis
    };

    // One framing.
    struct Tuple {
        platform::Ref<platform::Transform> target;  // the transform to frame
        platform::Ref<Limiter> delimitor;           // may be absent
    };

    // The rig of this copy that ran its first frame last (or was made main by an authored event).
    static Self* MainCamera() { return mainCamera_.Get(); }
    void SetMainCamera(Self* rig) { mainCamera_ = platform::Ref<Self>(rig); }

    std::vector<Tuple> targets;    // authored: the framings to choose from
    int32_t selectedIndex = 0;     // the framing in use; clamped into `targets` on use
    float distance = 5.0f;         // from the target along the view axis
    bool defaultDistance = false;  // authored; nothing reads it
    float sensibility = 1.0f;      // input gain
    InputType inputType = InputType::Pointer;
    bool useTranslation = true;             // pan across the target's plane
    float speedTranslation = 20.0f;         // easing rate of the position, per second
    bool speedDistanceTranslation = false;  // scale pan input by `distance`
    bool reverseAxisTranslation = false;
    bool useRotation = true;            // turn around the target
    float speedRotation = 20.0f;        // easing rate of the rotation, per second
    bool speedDistanceRotation = true;  // scale turn input by `distance`
    bool reverseAxisRotation = false;
    platform::Vector2 rotationValues;     // degrees: x yaw (about y), y pitch (about x)
    platform::Vector2 translationValues;  // pan offset from the target in its x/y plane
    bool started = false;                 // nothing reads it
    platform::Vector3 inputAxis;          // input in Data mode
    bool controlled = false;              // a pointer drag is steering the rig
    int32_t lastSelected = 0;             // the framing of the previous frame
    platform::Vector3 lastInput;          // input position of the previous frame

    // When set, the rig does nothing.
    bool Pause() const { return pause_; }
    void SetPause(bool pause) { pause_ = pause; }
    // For authored events: the framing to use from the next update on.
    void SetSelectedIndex(int32_t index) { selectedIndex = index; }

    // For authored controls: the input of Data mode, acting every frame while it is held.
    void InputAxis(platform::Vector3 axis) {
        if (!rig::IsFinite(axis))
            return RefuseInput(reportedBadAxis_, "InputAxis", "an axis of finite numbers");
        inputAxis = axis;
    }
    // For authored controls: the distance from the target.
    void InputDistance(float newDistance) {
        if (!(std::fabs(newDistance) <= kLargest))
            return RefuseInput(reportedBadDistance_, "InputDistance", "a distance of at most 1e6");
        distance = newDistance;
    }

    // The release handler: control ends, and the handler unsubscribes itself.
    void OnRelease(PointerData&) {
        controlled = false;
        if (TouchEventManager* manager = releaseManager_.Get()) manager->OnRelease.Remove(ReleaseHandler());
        releaseManager_ = {};
    }

    // The framing in use (none without targets). A changed `selectedIndex` starts a new framing:
    // the turn starts from the camera's rotation, the pan from zero, the pointer from where it is.
    std::optional<Tuple> GetSelected() {
        if (targets.empty()) return std::nullopt;
        selectedIndex = ClampedIndex();
        if (selectedIndex != lastSelected) {
            StartFraming();
            lastSelected = selectedIndex;
        }
        return targets[static_cast<size_t>(selectedIndex)];
    }

    // Adds one frame's input to the turn and the pan (its third component is not used).
    void SetValues(platform::Vector3 input) {
        const float dt = FrameTime();
        const float kR = speedDistanceRotation ? distance : 1.0f;
        const float kT = speedDistanceTranslation ? distance : 1.0f;
        if (kCopy == RigCopy::Game || useRotation) {
            const float turnX = input.x * sensibility * kR * dt;
            const float turnY = input.y * sensibility * kR * dt;
            rotationValues.x += reverseAxisRotation ? -turnX : turnX;
            rotationValues.y -= reverseAxisRotation ? -turnY : turnY;
        }
        if (kCopy == RigCopy::Game || useTranslation) {
            const float panX = input.x * sensibility * kT * dt;
            const float panY = input.y * sensibility * kT * dt;
            translationValues.x -= reverseAxisTranslation ? -panX : panX;
            translationValues.y -= reverseAxisTranslation ? -panY : panY;
        }
    }

    // Enabled by a state change: the stored values are read back from the camera, so that it
    // does not jump. The pan is an offset from the framed target: the one that keeps the camera
    // where it stands (without a target to frame, the pan is left as it was).
    void OnStateEnable(const std::string& state) override {
        StateBase::OnStateEnable(state);
        const platform::Transform& camera = this->GetTransform();
        const platform::Vector3 euler = camera.Rotation().EulerAngles();
        rotationValues = {euler.y, euler.x};
        if (const platform::Transform* target = FramedTarget())
            translationValues = camera.Position().xy() - target->Position().xy();
        lastInput = TouchEventManager::GetInputPosition(0);
    }

  protected:
    void OnFirstFrame() override {
        SetMainCamera(static_cast<Self*>(this));
        lastSelected = selectedIndex;
        StateBase::OnFirstFrame();
    }

  private:
    static constexpr float kLargest = 1e6f;

    static float FrameTime() { return platform::Engine::Get().Clock().FrameTime(); }

    PointerHandler ReleaseHandler() {
        return PointerHandler::template Bind<&CameraRig::OnRelease>(static_cast<Self*>(this));
    }

    // `selectedIndex` clamped into `targets`, which has at least one framing.
    int32_t ClampedIndex() const {
        const auto last = static_cast<int32_t>(targets.size() - 1);
        return selectedIndex < 0 ? 0 : (selectedIndex > last ? last : selectedIndex);
    }

    // The target of the framing `selectedIndex` points at, or nullptr; changes nothing.
    const platform::Transform* FramedTarget() const {
        if (targets.empty()) return nullptr;
        return targets[static_cast<size_t>(ClampedIndex())].target.Get();
    }

    void StartFraming() {
        const platform::Vector3 euler = this->GetTransform().Rotation().EulerAngles();
        rotationValues = {euler.y, euler.x};
        translationValues = {0.0f, 0.0f};
        lastInput = TouchEventManager::GetInputPosition(0);
    }

    void OnAfterFrame() override {
        const std::optional<Tuple> selected = GetSelected();
        if (!selected || pause_) return;
        if (kCopy == RigCopy::Toolkit && selected->target.IsNull()) return;
        if (!ReadInput()) return;  // game code destroyed this rig

        platform::Transform& camera = this->GetTransform();
        const platform::Transform* target = selected->target.Get();
        if (target == nullptr) return;  // nothing to turn or pan: the goal is where the camera is
        const float dt = FrameTime();
        const Limiter* limiter = selected->delimitor.Get();
        platform::Vector3 goal = camera.Position();
        std::optional<platform::Quaternion> rotation;
        if (useRotation) {
            platform::Quaternion turn = rig::RotationOf(rotationValues.y, rotationValues.x);
            if (limiter != nullptr) {
                turn = limiter->Limit(turn);
                const platform::Vector3 euler = turn.EulerAngles();
                rotationValues = {euler.y, euler.x};
            }
            goal = target->Position() + turn * platform::Vector3{0.0f, 0.0f, -distance};
            rotation = rig::Slerp(camera.Rotation(), turn, rig::StepFraction(speedRotation, dt));
        }
        if (useTranslation) {
            if (limiter != nullptr) translationValues = limiter->Limit(translationValues);
            goal =
                target->Position() + platform::Vector3{translationValues.x, translationValues.y, -distance};
        }
        const platform::Vector3 position =
            platform::Vector3::Lerp(camera.Position(), goal, rig::StepFraction(speedTranslation, dt));
        if (!rig::IsFinite(position) || (rotation && !rig::IsFinite(*rotation))) {
            ReportLostFraming();
            StartFraming();
            return;
        }
        if (rotation) camera.SetRotation(*rotation);
        camera.SetPosition(position);
    }

    // This frame's input into the turn and the pan; false when game code called meanwhile (the
    // cancelled presses' handlers) destroyed this rig.
    bool ReadInput() {
        if (inputType == InputType::Data) {
            lastInput = inputAxis;
            SetValues(inputAxis);
            return true;
        }
        if (controlled && releaseManager_.IsNull()) controlled = false;  // no release will come
        TouchEventManager* manager = TouchEventManager::Instance();
        const bool dragging = manager != nullptr && manager->IsInputDrag();
        if (!dragging && !controlled) return true;
        if (!controlled) {
            controlled = true;
            lastInput = TouchEventManager::GetInputPosition(0);
            const platform::Ref<platform::Component> self(this);
            const platform::Ref<TouchEventManager> subscribed(manager);
            manager->ReleaseAll();
            if (self.IsNull()) return false;
            if ((manager = subscribed.Get()) == nullptr) {
                controlled = false;
                return true;
            }
            manager->OnRelease.Add(ReleaseHandler());
            releaseManager_ = subscribed;
        }
        const platform::Vector3 current = TouchEventManager::GetInputPosition(0);
        platform::Vector3 delta = lastInput - current;
        delta.y = -delta.y;  // y upwards
        lastInput = current;
        SetValues(delta);
        return true;
    }

    // Once per operation: a control may push the same bad value every frame.
    void RefuseInput(bool& reported, const char* operation, const char* expected) {
        if (reported) return;
        reported = true;
        platform::log::Error(std::string(platform::ClassName(*this)) + " on " +
                             this->GetSceneObject().Path() + ": " + operation + " expects " + expected +
                             "; the value is ignored");
    }

    void ReportLostFraming() {
        if (reportedLostFraming_) return;
        reportedLostFraming_ = true;
        platform::log::Error(std::string(platform::ClassName(*this)) + " on " +
                             this->GetSceneObject().Path() +
                             ": the framing's goal is not a finite position; the camera stays and the "
                             "framing starts again");
    }

    static inline platform::Ref<Self> mainCamera_;
    bool pause_ = false;
    platform::Ref<TouchEventManager> releaseManager_;  // where the release handler is subscribed
    bool reportedBadAxis_ = false;
    bool reportedBadDistance_ = false;
    bool reportedLostFraming_ = false;
};

}  // namespace Orvelle::Tools::rig

// The authored fields of a rig copy `T`, in declaration order, and the methods authored events
// call, for its registration's chain (`GW_REFLECT(...).GW_CAMERA_RIG_FIELDS(T);`), with the checks
// that keep the values finite through the rig's arithmetic. One list for both copies.
#define GW_CAMERA_RIG_FIELDS(T)                                                                             \
    Field("targets", &T::targets)                                                                           \
        .Field("selectedIndex", &T::selectedIndex)                                                          \
        .Field("distance", &T::distance)                                                                    \
        .Check("distance", "a distance of at most 1e6",                                                     \
               [](const T& r) { return std::fabs(r.distance) <= 1e6f; })                                    \
        .Field("defaultDistance", &T::defaultDistance)                                                      \
        .Field("sensibility", &T::sensibility)                                                              \
        .Check("sensibility", "a gain of at most 1e6",                                                      \
               [](const T& r) { return std::fabs(r.sensibility) <= 1e6f; })                                 \
        .Field("inputType", &T::inputType)                                                                  \
        .Check("inputType", "Pointer (0) or Data (1)",                                                      \
               [](const T& r) {                                                                             \
                   return r.inputType == T::InputType::Pointer || r.inputType == T::InputType::Data;        \
               })                                                                                           \
        .Field("useTranslation", &T::useTranslation)                                                        \
        .Field("speedTranslation", &T::speedTranslation)                                                    \
        .Check("speedTranslation", "a rate of 0 to 1e6 per second",                                         \
               [](const T& r) { return r.speedTranslation >= 0.0f && r.speedTranslation <= 1e6f; })         \
        .Field("speedDistanceTranslation", &T::speedDistanceTranslation)                                    \
        .Field("reverseAxisTranslation", &T::reverseAxisTranslation)                                        \
        .Field("useRotation", &T::useRotation)                                                              \
        .Field("speedRotation", &T::speedRotation)                                                          \
        .Check("speedRotation", "a rate of 0 to 1e6 per second",                                            \
               [](const T& r) { return r.speedRotation >= 0.0f && r.speedRotation <= 1e6f; })               \
        .Field("speedDistanceRotation", &T::speedDistanceRotation)                                          \
        .Field("reverseAxisRotation", &T::reverseAxisRotation)                                              \
        .Field("rotationValues", &T::rotationValues)                                                        \
        .Field("translationValues", &T::translationValues)                                                  \
        .Check("translationValues", "values of at most 1e6 in rotationValues and translationValues",        \
               [](const T& r) {                                                                             \
                   return std::fabs(r.rotationValues.x) <= 1e6f && std::fabs(r.rotationValues.y) <= 1e6f && \
                          std::fabs(r.translationValues.x) <= 1e6f &&                                       \
                          std::fabs(r.translationValues.y) <= 1e6f;                                         \
               })                                                                                           \
        .Field("started", &T::started)                                                                      \
        .Field("inputAxis", &T::inputAxis)                                                                  \
        .Check("inputAxis", "values of at most 1e6",                                                        \
               [](const T& r) {                                                                             \
                   return std::fabs(r.inputAxis.x) <= 1e6f && std::fabs(r.inputAxis.y) <= 1e6f &&           \
                          std::fabs(r.inputAxis.z) <= 1e6f;                                                 \
               })                                                                                           \
        .Field("controlled", &T::controlled)                                                                \
        .Field("lastSelected", &T::lastSelected)                                                            \
        .Field("lastInput", &T::lastInput)                                                                  \
        .Method("InputDistance", &T::InputDistance)                                                         \
        .Method("SetPause", &T::SetPause)                                                                   \
        .Method("SetSelectedIndex", &T::SetSelectedIndex)                                                   \
        .Method("SetMainCamera", &T::SetMainCamera)

// The fields of a rig copy's framing record `T` (its `Tuple`).
#define GW_CAMERA_RIG_TUPLE_FIELDS(T) Field("target", &T::target).Field("delimitor", &T::delimitor)
