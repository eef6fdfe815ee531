#pragma once
// `AnimationController`: the data asset an AnimationStateMachine runs: parameters, layers of
// states, and transitions between them.
//
// File form (fields):
//   "parameters": [{"name": "Open", "type": 9}],          kinds: float 1, integer 3, boolean 4, trigger 9
//   "layers": [{"name": "Base", "defaultState": "Idle",
//     "states": [{"name": "Idle", "motion": "Anim/Idle", "speed": 1,
//                 "transitions": [{"destination": "Opening", "duration": 0.25,
//                                  "hasExitTime": false, "exitTime": 1,
//                                  "conditions": [{"mode": "If", "parameter": "Open"}]}]}],
//     "anyStateTransitions": [...]}]
// Condition modes: "If", "IfNot" (boolean, trigger), "Greater", "Less" (float, integer), "Equals",
// "NotEqual" (integer, float). A transition's `duration` is its cross-fade time in seconds;
// `exitTime` is in normalised time of the source state (1: the end of one pass).
// A state's length is its clip's length over |speed|; a state without a clip uses its own
// `length` (seconds) and `loop`.
//
// Bad content: a transition that names a missing state or parameter, or a condition that does
// not suit its parameter's kind, is reported once on load, naming the file and the field, and is
// never taken; a default state that is missing falls back to the layer's first state.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/authoring/data_asset.h"
#include "platform/core/ref.h"

namespace platform {

enum class ParameterKind : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

class AnimationController : public DataAsset {
  public:
    struct Parameter {
        std::string name;
        int type = static_cast<int>(ParameterKind::Float);
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        std::string mode;
        std::string parameter;
        float threshold = 0.0f;
    };
    struct Transition {
        std::string destination;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        std::vector<Condition> conditions;
    };
    struct State {
        std::string name;
        Ref<AnimationClip> motion;
        float speed = 1.0f;
        float length = 1.0f;  // without a clip
        bool loop = false;    // without a clip
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        float defaultWeight = 1.0f;
        std::string defaultState;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    void OnLoaded() override { Prepare(); }

    // Compiles names into indices and hashes, reporting what does not resolve. Runs on load; a
    // controller built in code calls it after filling its fields.
    void Prepare();
    bool Prepared() const { return prepared_; }

    // The compiled form the state machine runs on (valid after Prepare).
    enum class Mode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
    struct CompiledCondition {
        Mode mode = Mode::If;
        int parameter = 0;  // index into `parameters`
        float threshold = 0.0f;
    };
    struct CompiledTransition {
        int destination = -1;  // state index in the layer; -1: never taken
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        size_t firstCondition = 0;
        size_t conditionCount = 0;
    };
    struct CompiledState {
        int shortNameHash = 0;
        int fullPathHash = 0;  // "Layer.State"
        size_t firstTransition = 0;
        size_t transitionCount = 0;
    };
    struct CompiledLayer {
        int defaultState = 0;
        size_t firstState = 0;  // into CompiledStates()
        size_t firstAny = 0;    // into CompiledTransitions()
        size_t anyCount = 0;
    };
    const std::vector<CompiledLayer>& CompiledLayers() const { return compiledLayers_; }
    const std::vector<CompiledState>& CompiledStates() const { return compiledStates_; }
    const std::vector<CompiledTransition>& CompiledTransitions() const { return compiledTransitions_; }
    const std::vector<CompiledCondition>& CompiledConditions() const { return compiledConditions_; }
    const std::vector<int>& ParameterHashes() const { return parameterHashes_; }

    // Seconds of one pass of `state` of `layer`, and whether it loops.
    float StateLength(size_t layer, size_t state) const;
    bool StateLoops(size_t layer, size_t state) const;

    std::string Describe() const;

  private:
    void CompileTransition(const Transition& t, const Layer& layer, const std::string& where);

    std::vector<CompiledLayer> compiledLayers_;
    std::vector<CompiledState> compiledStates_;
    std::vector<CompiledTransition> compiledTransitions_;
    std::vector<CompiledCondition> compiledConditions_;
    std::vector<int> parameterHashes_;
    bool prepared_ = false;
};

}  // namespace platform
