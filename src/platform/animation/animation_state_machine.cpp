/*
 * Runs a controller's compiled tables as live state: Start builds parameter values, layers and
 * binding slots, and Advance then moves each layer on, fires events, takes transitions and samples
 * clips. `running_` records which controller that state was built for, and Ready compares it with
 * the public `controller` field before the tables are read. `generation_` changes whenever a state
 * or the bindings do, which is how a step in progress learns that an event handler altered the
 * machine under it. Layers share one set of parameter values, so their order matters when triggers
 * are consumed.
 */
#include "platform/animation/animation_state_machine.h"

#include <algorithm>

#include "platform/animation/animation_service.h"
#include "platform/animation/string_to_hash.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"

namespace platform {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

int AnimationStateMachine::HashOf(std::string_view name) { return StringToHash(name); }

// Ready is true here if SetController has already started the machine; starting again would throw
// away its parameters and states. A controller assigned to the field later is picked up by the
// next Advance.
void AnimationStateMachine::OnCreate() {
    if (!Ready() && controller.Get() != nullptr) Start();
}

void AnimationStateMachine::OnEnable() {
    EnsureAnimationService();
    JoinInstanceList();
}

// Restarts even when given the controller already running, so parameters and states go back to
// their defaults.
void AnimationStateMachine::SetController(AnimationController* value) {
    controller = value;
    Start();
}

void AnimationStateMachine::Start() {
    // Bumped ahead of the early return, so that a step whose event handler lands here stops even
    // when the new controller is null.
    ++generation_;
    AnimationController* c = controller.Get();
    // Set before the layers are entered, since Enter reaches BindingsOf, which reads the tables
    // through `running_`.
    running_ = c;
    values_.clear();
    layers_.clear();
    bindings_.clear();
    bound_.clear();
    if (c == nullptr) return;
    if (!c->Prepared()) c->Prepare();
    for (const auto& p : c->parameters)
        values_.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    // One slot per compiled state across all layers. The vector is sized once here, so references
    // returned by BindingsOf stay valid until the next Start.
    bindings_.resize(c->CompiledStates().size());
    bound_.assign(c->CompiledStates().size(), 0);
    for (size_t l = 0; l < c->layers.size(); ++l) {
        LayerRun run;
        // The first layer is the base the others blend over, so its authored `defaultWeight` is
        // not used.
        run.weight = l == 0 ? 1.0f : c->layers[l].defaultWeight;
        // The entry has to exist before Enter writes to it. A layer without states keeps state -1,
        // which Advance skips.
        layers_.push_back(run);
        if (!c->layers[l].states.empty())
            Enter(static_cast<int>(l), c->CompiledLayers()[l].defaultState, 0.0f);
    }
}

// Only clears the flags: each state resolves again the next time BindingsOf is asked for it. The
// new generation stops a step that is in progress.
void AnimationStateMachine::Rebind() {
    ++generation_;
    std::fill(bound_.begin(), bound_.end(), 0);
}

// Resolves a state's bindings on demand and keeps them for later steps. Callers must pass valid
// indices and have a running controller. A layer whose `firstState` is 3 finds its state 1 in slot
// 4.
ClipBindings& AnimationStateMachine::BindingsOf(int layer, int state) {
    const AnimationController& c = *running_.Get();
    const size_t index = c.CompiledLayers()[layer].firstState + state;
    AnimationClip* clip = c.layers[layer].states[state].motion.Get();
    // The second test catches a state whose `motion` now refers to another clip than the one its
    // slot was resolved for.
    if (!bound_[index] || !bindings_[index].IsFor(clip)) {
        bound_[index] = 1;
        bindings_[index].Resolve(clip, GetSceneObject());
    }
    return bindings_[index];
}

// Makes `state` current at once and drops any cross-fade, leaving the layer's weight alone.
// `nextTime` may keep an old value, which goes unread while `next` is -1 and is reset when a fade
// starts.
void AnimationStateMachine::Enter(int layer, int state, float time) {
    ++generation_;
    LayerRun& run = layers_[layer];
    run.state = state;
    run.time = time;
    run.next = -1;
    run.fadeElapsed = run.fadeDuration = 0.0f;
    BindingsOf(layer, state);
}

// ---- queries

int AnimationStateMachine::GetLayerIndex(std::string_view name) const {
    if (!Ready()) return -1;
    const auto& layers = running_.Get()->layers;
    // Bounded by both lists, so the index returned is also valid in `layers_`.
    for (size_t i = 0; i < layers.size() && i < layers_.size(); ++i) {
        if (layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

float AnimationStateMachine::GetLayerWeight(int layer) const {
    return Ready() && layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

void AnimationStateMachine::SetLayerWeight(int layer, float weight) {
    // Layer 0 is refused because it stays at full weight; an index out of range is ignored without
    // a message.
    if (layer > 0 && layer < LayerCount()) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Callers have already checked Ready and both indices. The time is not wrapped, so a time of 3
// over a length of 2 reads as 1.5.
AnimatorStateInfo AnimationStateMachine::InfoOf(int layer, int state, float time) const {
    AnimatorStateInfo info;
    const AnimationController& c = *running_.Get();
    const auto& compiled = c.CompiledStates()[c.CompiledLayers()[layer].firstState + state];
    info.shortNameHash = compiled.shortNameHash;
    info.fullPathHash = compiled.fullPathHash;
    info.length = c.StateLength(layer, state);
    info.speed = c.layers[layer].states[state].speed;
    info.loop = c.StateLoops(layer, state);
    info.normalizedTime = info.length > 0.0f ? time / info.length : 0.0f;
    return info;
}

AnimatorStateInfo AnimationStateMachine::GetCurrentAnimatorStateInfo(int layer) const {
    if (!Ready() || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return {};
    return InfoOf(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo AnimationStateMachine::GetNextAnimatorStateInfo(int layer) const {
    // IsInTransition also covers Ready and the layer's range, so the lookups below need no further
    // checks.
    if (!IsInTransition(layer)) return {};
    return InfoOf(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool AnimationStateMachine::IsInTransition(int layer) const {
    return Ready() && layer >= 0 && layer < LayerCount() && layers_[layer].next >= 0;
}

AnimatorTransitionInfo AnimationStateMachine::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRun& run = layers_[layer];
    return {run.fadeDuration, run.fadeDuration > 0.0f ? run.fadeElapsed / run.fadeDuration : 1.0f};
}

bool AnimationStateMachine::HasState(int layer, int stateHash) const {
    if (!Ready() || layer < 0 || layer >= LayerCount()) return false;
    const AnimationController& c = *running_.Get();
    const size_t first = c.CompiledLayers()[layer].firstState;
    for (size_t s = 0; s < c.layers[layer].states.size(); ++s) {
        const auto& state = c.CompiledStates()[first + s];
        if (state.shortNameHash == stateHash || state.fullPathHash == stateHash) return true;
    }
    return false;
}

bool AnimationStateMachine::Play(std::string_view state, int layer, float normalizedTime) {
    return Play(StringToHash(state), layer, normalizedTime);
}

// A negative `layer` walks all layers and stops at the first match; any other value visits that
// layer alone, or none when it is out of range. Before the machine has started this returns false
// rather than starting it.
bool AnimationStateMachine::Play(int stateHash, int layer, float normalizedTime) {
    if (!Ready()) return false;
    const AnimationController& c = *running_.Get();
    for (int l = layer < 0 ? 0 : layer; l < LayerCount() && (layer < 0 || l == layer); ++l) {
        const size_t first = c.CompiledLayers()[l].firstState;
        for (size_t s = 0; s < c.layers[l].states.size(); ++s) {
            const auto& compiled = c.CompiledStates()[first + s];
            if (compiled.shortNameHash != stateHash && compiled.fullPathHash != stateHash) continue;
            // A NaN or infinite time would stay in the layer's clock on every later step, so it
            // starts from 0 instead.
            const float time = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
            Enter(l, static_cast<int>(s), time * c.StateLength(l, s));
            return true;
        }
    }
    return false;
}

// ---- parameters

int AnimationStateMachine::ParameterCount() const { return Ready() ? static_cast<int>(values_.size()) : 0; }

AnimatorParameterInfo AnimationStateMachine::GetParameter(int index) const {
    if (index < 0 || index >= ParameterCount()) return {};
    const AnimationController& c = *running_.Get();
    // The name is a view into the controller's own string, so it must not be kept beyond that
    // string's life.
    return {c.parameters[index].name, c.ParameterHashes()[index],
            static_cast<ParameterKind>(c.parameters[index].type)};
}

int AnimationStateMachine::ParameterIndex(int hash, ParameterKind kind, bool triggerCounts) const {
    if (Ready()) {
        const AnimationController& c = *running_.Get();
        const auto& hashes = c.ParameterHashes();
        for (size_t i = 0; i < hashes.size() && i < values_.size(); ++i) {
            // A match needs both hash and kind. The search goes on past a parameter of the right
            // name and wrong kind, so a later one of the same name can still be found.
            if (hashes[i] != hash) continue;
            const auto type = static_cast<ParameterKind>(c.parameters[i].type);
            if (type == kind || (triggerCounts && type == ParameterKind::Trigger)) return static_cast<int>(i);
        }
    }
    ReportMissing(hash);
    return -1;
}

void AnimationStateMachine::ReportMissing(int hash) const {
    // Setters run every frame in some game code: one line per machine, not one per call.
    if (reportedMissing_) return;
    reportedMissing_ = true;
    log::Warning("AnimationStateMachine on " + log::Quoted(GetSceneObject().Path()) +
                 ": no parameter of hash " + std::to_string(hash) +
                 " and of the kind asked; it is ignored (further missing parameters are not reported)");
}

void AnimationStateMachine::SetFloat(int hash, float value) {
    if (const int i = ParameterIndex(hash, ParameterKind::Float); i >= 0) values_[i].f = value;
}
void AnimationStateMachine::SetInteger(int hash, int value) {
    if (const int i = ParameterIndex(hash, ParameterKind::Int); i >= 0) values_[i].i = value;
}
void AnimationStateMachine::SetBool(int hash, bool value) {
    if (const int i = ParameterIndex(hash, ParameterKind::Bool); i >= 0) values_[i].b = value;
}
// A trigger is stored as a bool that stays set until a transition consumes it or ResetTrigger
// clears it, however many steps that takes.
void AnimationStateMachine::SetTrigger(int hash) {
    if (const int i = ParameterIndex(hash, ParameterKind::Trigger); i >= 0) values_[i].b = true;
}
void AnimationStateMachine::ResetTrigger(int hash) {
    if (const int i = ParameterIndex(hash, ParameterKind::Trigger); i >= 0) values_[i].b = false;
}
float AnimationStateMachine::GetFloat(int hash) const {
    const int i = ParameterIndex(hash, ParameterKind::Float);
    return i >= 0 ? values_[i].f : 0.0f;
}
int AnimationStateMachine::GetInteger(int hash) const {
    const int i = ParameterIndex(hash, ParameterKind::Int);
    return i >= 0 ? values_[i].i : 0;
}
bool AnimationStateMachine::GetBool(int hash) const {
    const int i = ParameterIndex(hash, ParameterKind::Bool, true);
    return i >= 0 && values_[i].b;
}

// ---- the step

bool AnimationStateMachine::ConditionsHold(const AnimationController::CompiledTransition& t) const {
    if (t.destination < 0) return false;
    const AnimationController& c = *running_.Get();
    using Mode = AnimationController::Mode;
    for (size_t k = 0; k < t.conditionCount; ++k) {
        const auto& condition = c.CompiledConditions()[t.firstCondition + k];
        const Value& v = values_[condition.parameter];
        // Integers live in a separate member and are converted to float, the type of the
        // threshold.
        const bool isInt =
            static_cast<ParameterKind>(c.parameters[condition.parameter].type) == ParameterKind::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (condition.mode) {
            case Mode::If:
                holds = v.b;
                break;
            case Mode::IfNot:
                holds = !v.b;
                break;
            case Mode::Greater:
                holds = number > condition.threshold;
                break;
            case Mode::Less:
                holds = number < condition.threshold;
                break;
            case Mode::Equals:
                holds = number == condition.threshold;
                break;
            case Mode::NotEqual:
                holds = number != condition.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Called for the taken transition only. Since values are shared by all layers, a trigger cleared
// here is already gone for the layers that follow in the same step.
void AnimationStateMachine::Consume(const AnimationController::CompiledTransition& t) {
    const AnimationController& c = *running_.Get();
    for (size_t k = 0; k < t.conditionCount; ++k) {
        const int p = c.CompiledConditions()[t.firstCondition + k].parameter;
        if (static_cast<ParameterKind>(c.parameters[p].type) == ParameterKind::Trigger) values_[p].b = false;
    }
}

// `from` and `to` are the current state's unwrapped time before and after this step; dividing by
// the length turns them into passes.
bool AnimationStateMachine::ExitTimeReached(const AnimationController::CompiledTransition& t, int layer,
                                            float from, float to) const {
    if (!t.hasExitTime) return true;
    const AnimationController& c = *running_.Get();
    const int state = layers_[layer].state;
    const float length = c.StateLength(layer, state);
    // Without a length there are no passes to measure, so the transition does not wait; this also
    // keeps the divisions below valid.
    if (length <= 0.0f) return true;
    const float before = from / length;
    const float now = to / length;
    if (now >= t.exitTime) return true;  // also holds while a finished state waits for conditions
    if (!c.StateLoops(layer, state) || t.exitTime >= 1.0f) return false;
    // A looping state passes exitTime once in every pass.
    const float mark = std::floor(now) + t.exitTime;
    return before < mark && mark <= now;
}

bool AnimationStateMachine::TryTransition(int layer, float from, float to) {
    const AnimationController& c = *running_.Get();
    const auto& compiledLayer = c.CompiledLayers()[layer];
    const auto& transitions = c.CompiledTransitions();
    const int current = layers_[layer].state;
    const auto& state = c.CompiledStates()[compiledLayer.firstState + current];
    const AnimationController::CompiledTransition* taken = nullptr;
    // Any-state transitions come first and, like the loop after it, this one ends at the first
    // match. Skipping the current state keeps a condition that stays true from restarting that
    // state every step; a state's own transitions may lead back to itself.
    for (size_t k = 0; k < compiledLayer.anyCount && taken == nullptr; ++k) {
        const auto& t = transitions[compiledLayer.firstAny + k];
        if (t.destination != current && ConditionsHold(t) && ExitTimeReached(t, layer, from, to)) taken = &t;
    }
    for (size_t k = 0; k < state.transitionCount && taken == nullptr; ++k) {
        const auto& t = transitions[state.firstTransition + k];
        if (ConditionsHold(t) && ExitTimeReached(t, layer, from, to)) taken = &t;
    }
    if (taken == nullptr) return false;
    Consume(*taken);
    if (taken->duration <= 0.0f) {
        Enter(layer, taken->destination, 0.0f);
        return true;
    }
    // A fade leaves `state` and its time as they are, so the old state plays on beneath the new
    // one until Advance completes the switch.
    ++generation_;
    LayerRun& run = layers_[layer];
    run.next = taken->destination;
    run.nextTime = 0.0f;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = taken->duration;
    BindingsOf(layer, run.next);
    return true;
}

void AnimationStateMachine::Advance(float deltaTime) {
    // Catches a controller assigned straight to the field, without SetController.
    if (!Ready()) {
        if (controller.Get() == nullptr) return;
        Start();  // the controller was set or replaced since the last step
    }
    // An event handler may destroy this component, so the checks below go through a Ref instead of
    // `this`.
    const Ref<AnimationStateMachine> self(this);
    for (int layer = 0; layer < LayerCount(); ++layer) {
        if (layers_[layer].state < 0) continue;
        const AnimationController& c = *running_.Get();
        // A copy, so the step keeps the state and fade it began with even after the entry is
        // rewritten below.
        const LayerRun run = layers_[layer];
        const float speed = c.layers[layer].states[run.state].speed;
        const float from = run.time;
        const float to = run.time + deltaTime * std::fabs(speed);
        // Stored before the events fire, so a handler that asks for the state info sees the time
        // already advanced.
        layers_[layer].time = to;
        // Taken anew for each layer, since a transition in an earlier layer has raised the count
        // legitimately.
        const unsigned generation = generation_;
        auto stillOn = [self, generation] {
            const AnimationStateMachine* me = self.Get();
            return me != nullptr && me->generation_ == generation && me->Ready() && me->IsActiveAndEnabled();
        };
        // Events of what plays this step: the current state and, while fading, the next one.
        if (!BindingsOf(layer, run.state).FireEvents(from, to, stillOn)) return;
        if (run.next >= 0) {
            const float nextFrom = run.nextTime;
            const float nextTo = nextFrom + deltaTime * std::fabs(c.layers[layer].states[run.next].speed);
            LayerRun& fading = layers_[layer];
            fading.nextTime = nextTo;
            fading.fadeElapsed += deltaTime;
            if (!BindingsOf(layer, run.next).FireEvents(nextFrom, nextTo, stillOn)) return;
            // The next state carries on from the time it has reached instead of restarting.
            // Transitions are not tried while a fade runs, nor in the step that ends it. With a
            // duration of 0.25 and steps of 0.1, the switch comes on the third step after the fade
            // began.
            if (layers_[layer].fadeElapsed >= layers_[layer].fadeDuration) Enter(layer, run.next, nextTo);
        } else {
            TryTransition(layer, from, to);
        }
        // Read again because the state or fade may have just changed, and a handler may have
        // called SetLayerWeight, which does not end the step.
        const LayerRun now = layers_[layer];
        const float weight = layer == 0 ? 1.0f : now.weight;
        // A layer at weight 0 has still kept time, fired events and taken transitions; it just
        // writes no pose.
        if (weight <= 0.0f) continue;
        // The earlier value cannot be reused: a transition or finished fade above has changed the
        // generation, and sampling must still go ahead.
        const unsigned sampled = generation_;
        auto stillSampling = [self, sampled] {
            const AnimationStateMachine* me = self.Get();
            return me != nullptr && me->generation_ == sampled && me->Ready() && me->IsActiveAndEnabled();
        };
        if (!BindingsOf(layer, now.state).Sample(now.time, weight, stillSampling)) return;
        if (now.next >= 0) {
            // With weight 0.5 and 0.1 of a 0.25 second fade passed, the share is 0.4 and the next
            // clip is applied at 0.2. In the step that starts a fade the share is 0.
            const float share = now.fadeDuration > 0.0f ? now.fadeElapsed / now.fadeDuration : 1.0f;
            ClipBindings& next = BindingsOf(layer, now.next);
            if (!next.Sample(now.nextTime, weight * share, stillSampling)) return;
        }
    }
}

}  // namespace platform

// Only `controller` is listed; the runtime state is derived from it by Start.
GW_REFLECT(platform::AnimationStateMachine, "AnimationStateMachine", platform::Component)
    .Field("controller", &platform::AnimationStateMachine::controller);
