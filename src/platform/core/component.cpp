#include "platform/core/component.h"

#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (!TakesHooks() || enabled_ == enabled) return;
    enabled_ = enabled;
    // A component not yet on an object only keeps the flag; AddComponent applies it.
    if (IsLive() && owner_ != nullptr) ComponentLifecycle::Update(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && IsLive() && owner_ != nullptr && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsLive() || owner_ == nullptr || !owner_->ActiveInHierarchy())
        return {};  // an inactive object runs no routine
    return Engine::Get().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().Routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Get().Routines().StopAll(Id()); }

void ComponentLifecycle::Update(Component& c) {
    if (!c.IsLive() || !c.TakesHooks()) return;
    auto wanted = [&c] { return c.IsLive() && c.enabled_ && c.owner_->ActiveInHierarchy(); };
    if (!c.created_ && c.owner_->ActiveInHierarchy()) {
        c.created_ = true;
        Engine::Get().RegisterComponent(c);
        c.OnCreate();
    }
    if (wanted() && !c.enabledActive_) {
        c.enabledActive_ = true;
        if (!c.started_) Engine::Get().QueueFirstFrame(c);
        c.OnEnable();
    } else if (!wanted() && c.enabledActive_) {
        c.enabledActive_ = false;
        c.OnDisable();
    }
}

void ComponentLifecycle::UpdateTree(SceneObject& object) {
    const bool active = object.ActiveInHierarchy();
    if (!active) {
        // Children first; index walks re-read the lengths, as hooks may add or remove things.
        for (size_t i = 0; i < object.children_.size(); ++i)
            UpdateTree(*object.children_[i]);
    }
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Update(c);
        if (!active) c.StopAllRoutines();
    }
    if (active) {
        for (size_t i = 0; i < object.children_.size(); ++i)
            UpdateTree(*object.children_[i]);
    }
}

void ComponentLifecycle::TearDown(Component& c) {
    if (!c.IsLive()) return;
    if (c.enabledActive_) {
        c.enabledActive_ = false;
        c.OnDisable();
    }
    c.StopAllRoutines();
    if (c.created_) c.OnDestroy();
    c.StopAllRoutines();  // OnDestroy may have started one
    c.MarkDestroying();
}

void ComponentLifecycle::TearDown(SceneObject& object) {
    if (!object.IsLive()) return;
    for (size_t i = 0; i < object.children_.size(); ++i)
        TearDown(*object.children_[i]);
    for (size_t i = 0; i < object.components_.size(); ++i)
        TearDown(*object.components_[i]);
    object.MarkDestroying();
}

}  // namespace platform
