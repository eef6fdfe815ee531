#pragma once
// `AnimationStateMachine`: runs an AnimationController on its object. Each layer is in one state
// (or cross-fading from one to the next); every animation step it advances the states' times,
// takes at most one transition, samples the clips and fires their events.
//
// Per layer and step, in order:
//   1. a running cross-fade advances; when its duration has passed the next state becomes current;
//   2. otherwise the current state's time advances, its events fire, and the first transition
//      whose conditions hold is taken: the layer's any-state transitions first (never to the state
//      already playing), then the state's own, in authored order. A transition with exit time also
//      waits for the state's normalised time to reach `exitTime` (on a looping state, any pass's
//      `exitTime` below 1 counts). Triggers its conditions read are consumed by it, and only by
//      it. A duration of 0 switches at once; otherwise the next state starts and cross-fades;
//   3. the current state's clip is sampled, and during a cross-fade the next state's clip over it
//      with the share of the duration passed; layers above the first blend over it by weight.
//
// Play switches at once (the new state is current when Play returns) and cancels a cross-fade.
// Disabling the component pauses it; enabling resumes where it was.
// Hashes are StringToHash of the state's name (short) and of "Layer.State" (full path).

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/animation/animation_controller.h"
#include "platform/animation/clip_bindings.h"
#include "platform/core/component.h"
#include "platform/core/instance_list.h"

namespace platform {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float length = 0.0f;          // seconds of one pass
    float normalizedTime = 0.0f;  // passes played (1.5: halfway through the second)
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;  // short name or "Layer.State"
};

struct AnimatorTransitionInfo {
    float duration = 0.0f;        // seconds
    float normalizedTime = 0.0f;  // share of the duration passed
};

struct AnimatorParameterInfo {
    std::string_view name;
    int nameHash = 0;
    ParameterKind type = ParameterKind::Float;
};

class AnimationStateMachine : public Component, public Listed<AnimationStateMachine> {
  public:
    Ref<AnimationController> controller;

    // Starts the controller afresh: defaults, default states, bindings resolved.
    void SetController(AnimationController* value);

    // Layer queries; an index out of range answers the empty value.
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty when not in transition
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    // Whether the layer has a state of that short name or full path hash.
    bool HasState(int layer, int stateHash) const;

    // Plays the state (a name, "Layer.State", or either's hash) from `normalizedTime`. With
    // `layer` -1, the first layer that has it. False when no such state.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    bool Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);

    // Parameters by name or hash. A missing name (or a parameter of another kind) sets nothing and
    // reads as 0 or false; the first one is reported once per machine.
    int ParameterCount() const;
    AnimatorParameterInfo GetParameter(int index) const;
    void SetFloat(std::string_view name, float value) { SetFloat(HashOf(name), value); }
    void SetFloat(int hash, float value);
    void SetInteger(std::string_view name, int value) { SetInteger(HashOf(name), value); }
    void SetInteger(int hash, int value);
    void SetBool(std::string_view name, bool value) { SetBool(HashOf(name), value); }
    void SetBool(int hash, bool value);
    void SetTrigger(std::string_view name) { SetTrigger(HashOf(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(HashOf(name)); }
    void ResetTrigger(int hash);
    float GetFloat(std::string_view name) const { return GetFloat(HashOf(name)); }
    float GetFloat(int hash) const;
    int GetInteger(std::string_view name) const { return GetInteger(HashOf(name)); }
    int GetInteger(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(HashOf(name)); }  // triggers too
    bool GetBool(int hash) const;

    // Resolves every state's bindings again: after the hierarchy under the object changed.
    void Rebind();

    // The animation step (animation_service.h).
    void Advance(float deltaTime);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override { LeaveInstanceList(); }

  private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        float time = 0.0f;  // seconds into the current state (unwrapped)
        int next = -1;      // cross-fading to this state, or -1
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    static int HashOf(std::string_view name);
    int ParameterIndex(int hash, ParameterKind kind, bool triggerCounts = false) const;
    void ReportMissing(int hash) const;
    void Start();
    bool Ready() const {
        const AnimationController* c = controller.Get();
        return c != nullptr && running_.Get() == c;
    }
    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    ClipBindings& BindingsOf(int layer, int state);
    void Enter(int layer, int state, float time);
    bool ConditionsHold(const AnimationController::CompiledTransition& t) const;
    void Consume(const AnimationController::CompiledTransition& t);
    bool ExitTimeReached(const AnimationController::CompiledTransition& t, int layer, float from,
                         float to) const;
    // Takes the first transition that may fire; true when one was taken.
    bool TryTransition(int layer, float from, float to);

    Ref<AnimationController> running_;  // what the runtime state was built for; checked before every use
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    std::vector<ClipBindings> bindings_;  // one per state, all layers; resolved on first entry
    std::vector<char> bound_;
    unsigned generation_ = 0;  // bumped whenever a layer's state or the bindings change
    mutable bool reportedMissing_ = false;
};

}  // namespace platform
