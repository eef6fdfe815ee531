/*
 * Turns the authored text of a clip's curves into resolved targets, and works out the order of its
 * events and its effective length. `Prepare` drives it: `ResolveTarget` handles each curve on its
 * own, either by the fixed names for transforms and scene objects or by walking the registry from
 * a component class down to a value. An error comes back as text, which `Prepare` logs with the
 * clip and the curve's index before it goes on with the next curve.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/authoring/reflection.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// Only the first `count` names are tried, so "w" is an axis of a quaternion (4) but gives -1 for a
// vector of three.
int AxisOf(std::string_view name, int count) {
    static constexpr std::string_view kAxes[] = {"x", "y", "z", "w"};
    for (int i = 0; i < count; ++i) {
        if (name == kAxes[i]) return i;
    }
    return -1;
}

int AxisCount(ValueKind kind) {
    switch (kind) {
        case ValueKind::Vector2:
            return 2;
        case ValueKind::Vector3:
            return 3;
        case ValueKind::Quaternion:
            return 4;
        default:
            // 0 means the value has no axes, which lets `ResolveTarget` tell a vector from a
            // scalar or a record.
            return 0;
    }
}

// Resolves `field` of a curve into `out`; on failure returns what is wrong.
std::string ResolveTarget(const AnimationClip::Curve& curve, CurveTarget& out) {
    out = CurveTarget{};
    const std::string_view field = curve.field;
    if (curve.type == "Transform") {
        const size_t dot = field.find('.');
        const std::string_view name = field.substr(0, dot);
        // The whole rest after the first dot must be one axis: "localScale" and "localScale.x.y"
        // both give -1 and are refused below.
        const int axis = dot == std::string_view::npos ? -1 : AxisOf(field.substr(dot + 1), 3);
        const CurveTarget::Kind kind = name == "localPosition"      ? CurveTarget::Kind::Position
                                       : name == "localEulerAngles" ? CurveTarget::Kind::Rotation
                                       : name == "localScale"       ? CurveTarget::Kind::Scale
                                                                    : CurveTarget::Kind::Invalid;
        if (kind == CurveTarget::Kind::Invalid || axis < 0) {
            return "expected localPosition, localEulerAngles or localScale with an axis (.x, .y, .z), got " +
                   log::Quoted(field);
        }
        out.kind = kind;
        out.axis = axis;
        return {};
    }
    if (curve.type == "SceneObject") {
        if (field != "active") return "a scene object animates only 'active', got " + log::Quoted(field);
        out.kind = CurveTarget::Kind::Active;
        return {};
    }
    const TypeInfo* type = TypeRegistry::Find(curve.type);
    if (type == nullptr || !type->IsComponent()) return "no component class " + log::Quoted(curve.type);
    out.componentType = type;
    const TypeInfo* scope = type;
    const ValueType* value = nullptr;
    size_t start = 0;
    // Takes one dotted part per pass. For "color.a" (7 characters) the first pass reads "color"
    // and sets `start` to 6, the second reads "a" and sets it to 8, which ends the loop. The `<=`
    // gives a trailing dot a pass of its own with an empty part, so "offset." on a vector is
    // refused for lacking an axis.
    while (start <= field.size()) {
        const size_t dot = field.find('.', start);
        const std::string_view part = field.substr(start, dot == std::string_view::npos ? dot : dot - start);
        start = dot == std::string_view::npos ? field.size() + 1 : dot + 1;
        if (value != nullptr && AxisCount(value->kind) > 0) {
            out.axis = AxisOf(part, AxisCount(value->kind));
            // An axis must be the last part; `start` still within the field means that more text
            // follows it.
            if (out.axis < 0 || start <= field.size())
                return "no axis " + log::Quoted(part) + " in " + log::Quoted(field);
            break;
        }
        if (scope == nullptr) return log::Quoted(field) + " goes past a field that holds no fields";
        const FieldInfo* info = scope->FindField(part);
        if (info == nullptr) return scope->DisplayName() + " has no field " + log::Quoted(part);
        // The first step is read from `componentType`, so `stepTypes` is one shorter than `steps`:
        // `stepTypes[i]` is the record that holds `steps[i + 1]`.
        if (!out.steps.empty()) out.stepTypes.push_back(scope);
        out.steps.push_back(info);
        value = &info->Type();
        // Only a record can be entered further; after any other value without axes, another part
        // fails the check above.
        scope = value->kind == ValueKind::Record ? value->type : nullptr;
    }
    // `value` is set by now: `start` begins at 0, so even an empty field gets one pass, which
    // either returns or sets it.
    const ValueKind kind = value->kind;
    const bool scalar = kind == ValueKind::Float || kind == ValueKind::Bool || kind == ValueKind::Int;
    if (!scalar && out.axis < 0) {
        return log::Quoted(field) + " is " + DescribeValueType(*value) +
               "; a curve drives a float, bool or int, or one axis of a vector";
    }
    out.valueType = value;
    out.kind = CurveTarget::Kind::Field;
    return {};
}

}  // namespace

std::string AnimationClip::Describe() const {
    return log::Quoted(ResourcePath().empty() ? Name() : ResourcePath());
}

void AnimationClip::Prepare() {
    prepared_ = true;
    // One slot per curve, bad ones included, keeps the targets parallel to `curves`.
    targets_.assign(curves.size(), CurveTarget{});
    float last = 0.0f;
    for (size_t i = 0; i < curves.size(); ++i) {
        const std::string error = ResolveTarget(curves[i], targets_[i]);
        if (!error.empty()) {
            // A failed walk may have left a component type and some steps behind; the reset leaves
            // a plain Invalid target.
            targets_[i] = CurveTarget{};
            log::Error("Animation clip " + Describe() + ": curves[" + std::to_string(i) +
                       "].field: " + error + "; the curve is ignored");
        }
        // Keys of an ignored curve still count towards the length. The last key is taken as the
        // latest, which relies on keys being in time order.
        const auto keys = curves[i].curve.Keys();
        if (!keys.empty()) last = std::max(last, keys.back().time);
    }
    // Only indices are sorted, and `events` keeps its authored order: times 0.5, 0.2, 0.5 give the
    // order 1, 0, 2.
    eventOrder_.resize(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        eventOrder_[i] = i;
        last = std::max(last, events[i].time);
    }
    // Insertion sort: a clip has a handful of events, and equal times keep their authored order.
    for (size_t i = 1; i < eventOrder_.size(); ++i) {
        for (size_t j = i; j > 0 && events[eventOrder_[j]].time < events[eventOrder_[j - 1]].time; --j)
            std::swap(eventOrder_[j], eventOrder_[j - 1]);
    }
    // An authored length wins even when keys or events lie beyond it: length 1 with a last key at
    // 2 gives 1, while length 0 gives 2.
    effectiveLength_ = length > 0.0f ? length : last;
}

}  // namespace platform

GW_REFLECT(platform::AnimationClip::Curve, "AnimationClip.Curve")
    .Field("path", &platform::AnimationClip::Curve::path)
    .Field("type", &platform::AnimationClip::Curve::type)
    .Field("field", &platform::AnimationClip::Curve::field)
    .Field("curve", &platform::AnimationClip::Curve::curve);
GW_REFLECT(platform::AnimationClip::Event, "AnimationClip.Event")
    .Field("time", &platform::AnimationClip::Event::time)
    .Field("functionName", &platform::AnimationClip::Event::functionName)
    .Field("floatParameter", &platform::AnimationClip::Event::floatParameter)
    .Field("intParameter", &platform::AnimationClip::Event::intParameter)
    .Field("stringParameter", &platform::AnimationClip::Event::stringParameter);
GW_REFLECT(platform::AnimationClip, "AnimationClip", platform::DataAsset)
    .Field("length", &platform::AnimationClip::length)
    .Field("loop", &platform::AnimationClip::loop)
    .Field("curves", &platform::AnimationClip::curves)
    .Field("events", &platform::AnimationClip::events)
    .Check("length", "a length of 0 or more",
           [](const platform::AnimationClip& c) { return c.length >= 0.0f; });
