/*
 * Compiles an authored state machine into flat lists that refer to each other by index, with names
 * replaced by hashes or positions. `Prepare` goes through the parameters first and then layer by
 * layer, and `CompileTransition` appends each transition and its conditions. Owners hold a first
 * index and a count into the shared lists, so the order of appending is what makes those ranges
 * correct. Content errors are logged with their place in the asset, and compiling goes on with a
 * fallback or a disabled transition. The state queries read the authored layers directly and do
 * not need the compiled lists.
 */
#include "platform/animation/animation_controller.h"

#include <cmath>

#include "platform/animation/string_to_hash.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// The match is exact, including case; for an unknown text `out` keeps its value.
bool ModeOf(std::string_view text, AnimationController::Mode& out) {
    using Mode = AnimationController::Mode;
    static constexpr std::pair<std::string_view, Mode> kModes[] = {
        {"If", Mode::If},     {"IfNot", Mode::IfNot},   {"Greater", Mode::Greater},
        {"Less", Mode::Less}, {"Equals", Mode::Equals}, {"NotEqual", Mode::NotEqual},
    };
    for (const auto& [name, mode] : kModes) {
        if (text == name) {
            out = mode;
            return true;
        }
    }
    return false;
}

// Splits the modes by parameter kind: flags take only If and IfNot, numbers only the four
// comparisons.
bool Suits(AnimationController::Mode mode, ParameterKind kind) {
    using Mode = AnimationController::Mode;
    const bool flag = kind == ParameterKind::Bool || kind == ParameterKind::Trigger;
    if (mode == Mode::If || mode == Mode::IfNot) return flag;
    if (mode == Mode::Greater || mode == Mode::Less)
        return kind == ParameterKind::Float || kind == ParameterKind::Int;
    return kind == ParameterKind::Int || kind == ParameterKind::Float;
}

// Returns the position within this layer, not in the compiled list; of two states with the same
// name, the first is found.
int StateIndex(const AnimationController::Layer& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::string AnimationController::Describe() const {
    return log::Quoted(ResourcePath().empty() ? Name() : ResourcePath());
}

float AnimationController::StateLength(size_t layer, size_t state) const {
    const State& s = layers[layer].states[state];
    const float speed = std::fabs(s.speed);
    const AnimationClip* clip = s.motion.Get();
    const float length = clip != nullptr ? clip->Length() : s.length;
    return speed > 0.0f ? length / speed : length;
}

bool AnimationController::StateLoops(size_t layer, size_t state) const {
    const State& s = layers[layer].states[state];
    const AnimationClip* clip = s.motion.Get();
    return clip != nullptr ? clip->loop : s.loop;
}

void AnimationController::CompileTransition(const Transition& t, const Layer& layer,
                                            const std::string& where) {
    CompiledTransition out;
    out.hasExitTime = t.hasExitTime;
    out.exitTime = t.exitTime;
    // A negative duration becomes 0.
    out.duration = t.duration > 0.0f ? t.duration : 0.0f;
    // Taken before any condition is appended: it is both the start of this transition's range and
    // the point to roll back to on an error.
    out.firstCondition = compiledConditions_.size();
    out.destination = StateIndex(layer, t.destination);
    bool valid = true;
    if (out.destination < 0) {
        log::Error("Animation controller " + Describe() + ": " + where + ".destination: no state " +
                   log::Quoted(t.destination) + " in layer " + log::Quoted(layer.name) +
                   "; the transition is never taken");
        valid = false;
    }
    // An unknown destination skips the conditions altogether, so such a transition logs one error.
    for (size_t c = 0; c < t.conditions.size() && valid; ++c) {
        const Condition& condition = t.conditions[c];
        const std::string field = where + ".conditions[" + std::to_string(c) + "]";
        CompiledCondition compiled;
        compiled.threshold = condition.threshold;
        compiled.parameter = -1;
        // The search runs to the end, so when parameters share a name the last one is used.
        for (size_t p = 0; p < parameters.size(); ++p) {
            if (parameters[p].name == condition.parameter) compiled.parameter = static_cast<int>(p);
        }
        std::string error;
        // The order of these checks matters: `Suits` needs a resolved mode, and indexing
        // `parameters` needs an index that is not -1.
        if (!ModeOf(condition.mode, compiled.mode)) {
            error = ".mode: expected If, IfNot, Greater, Less, Equals or NotEqual, got " +
                    log::Quoted(condition.mode);
        } else if (compiled.parameter < 0) {
            error = ".parameter: no parameter " + log::Quoted(condition.parameter);
        } else if (!Suits(compiled.mode, static_cast<ParameterKind>(parameters[compiled.parameter].type))) {
            error = ".mode: " + condition.mode + " does not apply to parameter " +
                    log::Quoted(condition.parameter);
        }
        if (!error.empty()) {
            log::Error("Animation controller " + Describe() + ": " + field + error +
                       "; the transition is never taken");
            valid = false;
            break;
        }
        compiledConditions_.push_back(compiled);
    }
    if (!valid) {
        // Drops the conditions already appended. If the range starts at 5 and the third condition
        // fails, the list shrinks from 7 back to 5 and the count below is 0.
        compiledConditions_.resize(out.firstCondition);
        // With no conditions left, the transition would look like an unconditional one; the
        // destination of -1 is what marks it as disabled.
        out.destination = -1;
    }
    out.conditionCount = compiledConditions_.size() - out.firstCondition;
    // Appended even when disabled, because `Prepare` takes the authored number of transitions as
    // the count of each range.
    compiledTransitions_.push_back(out);
}

void AnimationController::Prepare() {
    prepared_ = true;
    // Emptying all the lists lets a repeated call rebuild them instead of appending a second set.
    compiledLayers_.clear();
    compiledStates_.clear();
    compiledTransitions_.clear();
    compiledConditions_.clear();
    parameterHashes_.clear();
    // Parameters come before layers because `CompileTransition` checks condition modes against
    // their types, which must be repaired by then.
    for (size_t p = 0; p < parameters.size(); ++p) {
        parameterHashes_.push_back(StringToHash(parameters[p].name));
        const int type = parameters[p].type;
        if (type != 1 && type != 3 && type != 4 && type != 9) {
            log::Error("Animation controller " + Describe() + ": parameters[" + std::to_string(p) +
                       "].type: expected 1 (float), 3 (integer), 4 (boolean) or 9 (trigger), got " +
                       std::to_string(type) + "; it is read as a float");
            // The repair is written into the authored parameter itself, so a second `Prepare` does
            // not report it again.
            parameters[p].type = static_cast<int>(ParameterKind::Float);
        }
    }
    for (size_t l = 0; l < layers.size(); ++l) {
        const Layer& layer = layers[l];
        const std::string where = "layers[" + std::to_string(l) + "]";
        CompiledLayer compiled;
        compiled.firstState = compiledStates_.size();
        // An empty name silently picks the first state. The index is relative to the layer and is
        // 0 even for a layer without states, so it does not prove that a state exists.
        compiled.defaultState = layer.defaultState.empty() ? 0 : StateIndex(layer, layer.defaultState);
        if (compiled.defaultState < 0) {
            log::Error("Animation controller " + Describe() + ": " + where + ".defaultState: no state " +
                       log::Quoted(layer.defaultState) + "; the first state is the default");
            compiled.defaultState = 0;
        }
        // State `s` of this layer lands at `firstState + s`: after a first layer of three states,
        // state 1 of the second is at 4.
        for (size_t s = 0; s < layer.states.size(); ++s) {
            CompiledState state;
            state.shortNameHash = StringToHash(layer.states[s].name);
            // A state named "Idle" in a layer named "Base" is hashed as "Base.Idle", which tells
            // apart states of the same name in different layers.
            state.fullPathHash = StringToHash(layer.name + "." + layer.states[s].name);
            compiledStates_.push_back(state);
        }
        for (size_t s = 0; s < layer.states.size(); ++s) {
            // All transitions of one state are appended before the next state starts, so its range
            // is contiguous.
            compiledStates_[compiled.firstState + s].firstTransition = compiledTransitions_.size();
            const auto& transitions = layer.states[s].transitions;
            for (size_t t = 0; t < transitions.size(); ++t) {
                CompileTransition(
                    transitions[t], layer,
                    where + ".states[" + std::to_string(s) + "].transitions[" + std::to_string(t) + "]");
            }
            compiledStates_[compiled.firstState + s].transitionCount = transitions.size();
        }
        // The any-state transitions follow those of all the layer's states, in a range of their
        // own that belongs to the layer.
        compiled.firstAny = compiledTransitions_.size();
        for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            CompileTransition(layer.anyStateTransitions[t], layer,
                              where + ".anyStateTransitions[" + std::to_string(t) + "]");
        compiled.anyCount = layer.anyStateTransitions.size();
        compiledLayers_.push_back(compiled);
    }
}

}  // namespace platform

using Controller = platform::AnimationController;
GW_REFLECT(Controller::Parameter, "AnimationController.Parameter")
    .Field("name", &Controller::Parameter::name)
    .Field("type", &Controller::Parameter::type)
    .Field("defaultFloat", &Controller::Parameter::defaultFloat)
    .Field("defaultInt", &Controller::Parameter::defaultInt)
    .Field("defaultBool", &Controller::Parameter::defaultBool);
GW_REFLECT(Controller::Condition, "AnimationController.Condition")
    .Field("mode", &Controller::Condition::mode)
    .Field("parameter", &Controller::Condition::parameter)
    .Field("threshold", &Controller::Condition::threshold);
GW_REFLECT(Controller::Transition, "AnimationController.Transition")
    .Field("destination", &Controller::Transition::destination)
    .Field("hasExitTime", &Controller::Transition::hasExitTime)
    .Field("exitTime", &Controller::Transition::exitTime)
    .Field("duration", &Controller::Transition::duration)
    .Field("conditions", &Controller::Transition::conditions);
GW_REFLECT(Controller::State, "AnimationController.State")
    .Field("name", &Controller::State::name)
    .Field("motion", &Controller::State::motion)
    .Field("speed", &Controller::State::speed)
    .Field("length", &Controller::State::length)
    .Field("loop", &Controller::State::loop)
    .Field("transitions", &Controller::State::transitions);
GW_REFLECT(Controller::Layer, "AnimationController.Layer")
    .Field("name", &Controller::Layer::name)
    .Field("defaultWeight", &Controller::Layer::defaultWeight)
    .Field("defaultState", &Controller::Layer::defaultState)
    .Field("states", &Controller::Layer::states)
    .Field("anyStateTransitions", &Controller::Layer::anyStateTransitions);
// Only the authored lists are registered; the compiled ones are derived from them by `Prepare`.
GW_REFLECT(Controller, "AnimationController", platform::DataAsset)
    .Field("parameters", &Controller::parameters)
    .Field("layers", &Controller::layers);
