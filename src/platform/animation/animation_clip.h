#pragma once
// `AnimationClip`: a data asset of keyframed float curves, each bound to a field of the animated
// object or of one of its descendants, and of events called at authored times.
//
// File form:
//   {"type": "AnimationClip", "fields": {"length": 1.0, "loop": true,
//     "curves": [{"path": "lid", "type": "Transform", "field": "localPosition.y",
//                 "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}}],
//     "events": [{"time": 0.5, "functionName": "Chime", "intParameter": 2}]}}
//
// A curve's `path` names the object from the animated one: "" is the object itself, "a/b" a
// descendant by names. `type` is "Transform" (fields localPosition, localEulerAngles (degrees) and
// localScale, each per axis: "localScale.x"), "SceneObject" (field "active": on while the value is
// at least 0.5), or the full registered name of a component class, whose field may be any float,
// bool or int field, an axis of a vector or quaternion field ("offset.y"), or such a field inside
// a record field ("color.a"). An event calls the method `functionName` on every component of the
// animated object that has it, with the parameter its argument kind takes (int, float, string or
// bool from intParameter != 0; none for a method without argument).
//
// Time: `length` seconds (0: up to the last key or event). A looping clip wraps; a clip that does
// not loop holds its last pose. Events fire once each time playback passes their time (see
// clip_bindings.h for the rule).
//
// Bad content: a curve naming an unknown class or field is reported once, when the clip is
// prepared (on load), with the file and the field, and is ignored; the rest of the clip plays.

#include <string>
#include <vector>

#include "platform/animation/animation_curve.h"
#include "platform/authoring/data_asset.h"

namespace platform {

class TypeInfo;
class FieldInfo;
struct ValueType;

// Where a curve writes. `Kind::Field` goes through the registry: `steps` from the component
// class through record fields down to the value, `axis` picking a vector's component (-1: none).
struct CurveTarget {
    enum class Kind : uint8_t { Invalid, Position, Rotation, Scale, Active, Field };
    Kind kind = Kind::Invalid;
    int axis = -1;
    const TypeInfo* componentType = nullptr;
    std::vector<const FieldInfo*> steps;     // Field: the component's field, then record fields
    std::vector<const TypeInfo*> stepTypes;  // the record type each later step is read from
    const ValueType* valueType = nullptr;    // Field: the type of the last step
};

class AnimationClip : public DataAsset {
  public:
    struct Curve {
        std::string path;
        std::string type;
        std::string field;
        AnimationCurve curve;
    };
    struct Event {
        float time = 0.0f;
        std::string functionName;
        float floatParameter = 0.0f;
        int intParameter = 0;
        std::string stringParameter;
    };

    float length = 0.0f;
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<Event> events;  // any order; prepared sorted by time

    void OnLoaded() override { Prepare(); }

    // Resolves every curve's target against the registry and sorts the events, reporting bad
    // curves. Runs on load; a clip built in code calls it after filling its fields (bindings call
    // it once on a clip that was never prepared).
    void Prepare();
    bool Prepared() const { return prepared_; }

    // Seconds: `length`, or the time of the last key or event when it is 0.
    float Length() const { return effectiveLength_; }
    // The curve targets, parallel to `curves` (valid after Prepare).
    const std::vector<CurveTarget>& Targets() const { return targets_; }
    // Indices of `events` in time order (after Prepare).
    const std::vector<size_t>& EventOrder() const { return eventOrder_; }

    // "'Anim/Door'" (the resource path, or the name of a clip made in memory), for log lines.
    std::string Describe() const;

  private:
    std::vector<CurveTarget> targets_;
    std::vector<size_t> eventOrder_;
    float effectiveLength_ = 0.0f;
    bool prepared_ = false;
};

}  // namespace platform
