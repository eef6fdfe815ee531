/*
 * Connects one clip to the objects it animates. Resolve turns each curve's path and target into a
 * handle, with a field address where one is needed, and each event into ready calls; Sample and
 * FireEvents walk those lists and come back here to Write, WriteActive and Invoke. Handles are
 * checked at use, so a destroyed target is skipped while the others go on. What was bound stays
 * bound until the next Resolve or Clear, even if the hierarchy changes.
 */
#include "platform/animation/clip_bindings.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

// The descendant at `path` ("a/b": child "a", then its child "b"), or nullptr.
SceneObject* FindByPath(SceneObject& from, std::string_view path) {
    // Each turn takes one name off the front: "a/b" looks up "a" and leaves "b", then looks up "b"
    // and leaves nothing. An empty path skips the loop and yields `from`, so a curve without a
    // path drives the animated object itself.
    SceneObject* at = &from;
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        SceneObject* next = nullptr;
        for (size_t i = 0; i < at->ChildCount() && next == nullptr; ++i) {
            SceneObject& child = at->Child(i);
            // The first live child wins when several share a name.
            if (child.IsLive() && child.Name() == name) next = &child;
        }
        at = next;
    }
    return at;
}

Component* FindComponent(SceneObject& on, const TypeInfo& type) {
    for (size_t i = 0; i < on.ComponentCount(); ++i) {
        Component& c = on.ComponentAt(i);
        const TypeInfo* own = c.IsLive() ? TypeRegistry::Of(c) : nullptr;
        if (own != nullptr && own->Is(type)) return &c;
    }
    return nullptr;
}

// Full weight returns `to` itself, free of rounding. From 2 to 6 at weight 0.25 gives 3.
float Blend(float from, float to, float weight) { return weight >= 1.0f ? to : from + (to - from) * weight; }

EventArg ArgFor(const MethodInfo& method, const AnimationClip::Event& event) {
    EventArg arg;
    // The method's parameter, not the event, decides which value is passed; a bool is taken from
    // the int parameter, nonzero meaning true.
    arg.kind = method.Param();
    switch (method.Param()) {
        case ArgKind::Int:
            arg.intValue = event.intParameter;
            break;
        case ArgKind::Float:
            arg.floatValue = event.floatParameter;
            break;
        case ArgKind::String:
            arg.stringValue = event.stringParameter;
            break;
        case ArgKind::Bool:
            arg.boolValue = event.intParameter != 0;
            break;
        case ArgKind::Object:  // no object parameter in a clip: the method receives none
        case ArgKind::None:
            break;
    }
    return arg;
}

}  // namespace

float ClipBindings::ClipTime(const AnimationClip& clip, float time) {
    const float length = clip.Length();
    if (length <= 0.0f) return 0.0f;
    if (clip.loop) {
        // fmod keeps the sign of its input, hence the correction below. With length 2, time 5
        // gives 1, and time -0.5 gives -0.5, then 1.5.
        const float wrapped = std::fmod(time, length);
        return wrapped < 0.0f ? wrapped + length : wrapped;
    }
    return time < 0.0f ? 0.0f : (time > length ? length : time);
}

void ClipBindings::Clear() {
    clip_ = nullptr;
    curves_.clear();
    events_.clear();
}

void ClipBindings::Resolve(AnimationClip* clip, SceneObject& animated) {
    Clear();
    if (clip == nullptr) return;
    if (!clip->Prepared()) clip->Prepare();
    clip_ = clip;
    const auto& targets = clip->Targets();
    for (size_t i = 0; i < targets.size() && i < clip->curves.size(); ++i) {
        const CurveTarget& target = targets[i];
        if (target.kind == CurveTarget::Kind::Invalid) continue;
        SceneObject* object = FindByPath(animated, clip->curves[i].path);
        if (object == nullptr) continue;  // a child that is not there (yet): nothing to move
        Bound bound;
        // An index rather than a pointer, so Sample can check it against the clip's current curve
        // count.
        bound.curve = i;
        bound.kind = target.kind;
        bound.axis = target.axis;
        switch (target.kind) {
            case CurveTarget::Kind::Position:
            case CurveTarget::Kind::Rotation:
            case CurveTarget::Kind::Scale:
                bound.target = Ref<Object>(&object->GetTransform());
                break;
            case CurveTarget::Kind::Active:
                bound.target = Ref<Object>(object);
                break;
            case CurveTarget::Kind::Field: {
                Component* component = FindComponent(*object, *target.componentType);
                if (component == nullptr) continue;
                // The first step is an offset from the component, and each later one goes into the
                // record the previous step reached, whose type is stepTypes[s - 1]. The address
                // lies in the component, so it may be used only while bound.target is live.
                void* address = target.steps[0]->AddressIn(*component);
                for (size_t s = 1; s < target.steps.size(); ++s)
                    address = target.steps[s]->AddressInRecord(address, *target.stepTypes[s - 1]);
                bound.target = Ref<Object>(component);
                bound.address = address;
                bound.type = target.valueType;
                break;
            }
            case CurveTarget::Kind::Invalid:
                continue;
        }
        curves_.push_back(bound);
    }
    for (size_t order = 0; order < clip->EventOrder().size(); ++order) {
        const size_t index = clip->EventOrder()[order];
        const AnimationClip::Event& event = clip->events[index];
        bool found = false;
        // Only the animated object's own components are searched, not its children's. There is no
        // early exit: two components with the method give two calls for one event.
        for (size_t c = 0; c < animated.ComponentCount(); ++c) {
            Component& component = animated.ComponentAt(c);
            const TypeInfo* type = component.IsLive() ? TypeRegistry::Of(component) : nullptr;
            const MethodInfo* method = type != nullptr ? type->FindMethod(event.functionName) : nullptr;
            if (method == nullptr) continue;
            found = true;
            events_.push_back(EventTarget{index, Ref<Component>(&component), method, ArgFor(*method, event)});
        }
        if (!found) {
            log::Error("Animation clip " + clip->Describe() + ": events[" + std::to_string(index) +
                       "].functionName: no component on " + log::Quoted(animated.Path()) + " has a method " +
                       log::Quoted(event.functionName) + "; the event does nothing there");
        }
    }
}

void ClipBindings::Invoke(Component& target, const EventTarget& call) {
    // An exception from game code is reported and ends here, so the remaining events of the pass
    // can still fire.
    try {
        call.method->Invoke(target, call.arg);
    } catch (...) {
        ReportGameCodeError(target, "animation event " + call.method->Name(), std::current_exception());
    }
}

void ClipBindings::Write(const Bound& bound, Object& target, float value, float weight) {
    if (bound.kind == CurveTarget::Kind::Field) {
        const ValueType& type = *bound.type;
        if (bound.axis >= 0) {
            // All the floats are read and written back so that one curve changes only its own
            // axis: (1, 2, 3) with axis 1, value 6 and weight 0.5 becomes (1, 4, 3).
            float values[4] = {0, 0, 0, 0};
            type.getFloats(bound.address, values);
            values[bound.axis] = Blend(values[bound.axis], value, weight);
            type.setFloats(bound.address, values);
        } else if (type.kind == ValueKind::Float) {
            type.setFloat(bound.address,
                          Blend(static_cast<float>(type.getFloat(bound.address)), value, weight));
        } else if (type.kind == ValueKind::Bool) {
            // A bool has no halfway state, so a weight below 0.5 leaves it alone.
            if (weight >= 0.5f) type.setInt(bound.address, value >= 0.5f ? 1 : 0);
        } else {
            // Rounded to nearest after blending: 2 towards 5 at weight 0.5 is 3.5, stored as 4.
            const float blended = Blend(static_cast<float>(type.getInt(bound.address)), value, weight);
            type.setInt(bound.address, static_cast<int64_t>(std::lround(blended)));
        }
        return;
    }
    // The cast relies on Resolve storing a Transform for position, rotation and scale. Active
    // curves never get here, since Sample sends them to WriteActive.
    auto& transform = static_cast<Transform&>(target);
    auto set = [&](Vector3 v) {
        float* axis = bound.axis == 0 ? &v.x : bound.axis == 1 ? &v.y : &v.z;
        *axis = Blend(*axis, value, weight);
        return v;
    };
    switch (bound.kind) {
        case CurveTarget::Kind::Position:
            transform.SetLocalPosition(set(transform.LocalPosition()));
            break;
        case CurveTarget::Kind::Rotation:
            transform.SetLocalEulerAngles(set(transform.LocalEulerAngles()));
            break;
        case CurveTarget::Kind::Scale:
            transform.SetLocalScale(set(transform.LocalScale()));
            break;
        default:
            break;
    }
}

bool ClipBindings::WriteActive(Object& target, float value, float weight) {
    if (weight < 0.5f) return false;
    auto& object = static_cast<SceneObject&>(target);
    const bool active = value >= 0.5f;
    // Answering false when nothing changes spares Sample the stillOn test, as no game code ran.
    if (object.ActiveSelf() == active) return false;
    object.SetActive(active);
    return true;
}

}  // namespace platform
