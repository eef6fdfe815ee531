#include "platform/core/component.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/class_name.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

// The children of the objects an activation walk is visiting, as handles: a hook may move a child
// to another parent (which erases it from this list), so the walk goes over what the list held
// when it reached the object. One stack serves every nested walk; it keeps its capacity, so a
// steady state allocates nothing.
std::vector<Ref<SceneObject>>& ChildStack() {
    static std::vector<Ref<SceneObject>> stack = [] {
        std::vector<Ref<SceneObject>> s;
        s.reserve(256);
        return s;
    }();
    return stack;
}

void UpdateSubtree(const Ref<SceneObject>& handle);

// Visits the children `object` has now, each looked up again when its turn comes.
void UpdateChildren(SceneObject& object) {
    auto& stack = ChildStack();
    const size_t begin = stack.size();
    for (size_t i = 0; i < object.ChildCount(); ++i)
        stack.emplace_back(&object.Child(i));
    const size_t end = stack.size();
    for (size_t i = begin; i < end; ++i) {
        const Ref<SceneObject> child = stack[i];  // a copy: nested walks may grow the stack
        UpdateSubtree(child);
    }
    stack.resize(begin);
}

void UpdateComponents(const Ref<SceneObject>& handle) {
    for (size_t i = 0;; ++i) {
        SceneObject* object = handle.Get();
        if (object == nullptr || i >= object->ComponentCount()) return;
        const Ref<Component> component(&object->ComponentAt(i));
        if (Component* c = component.Get()) ComponentLifecycle::Update(*c);
        // Routines stop with activity; looked up again, as the hooks may have changed both.
        if (Component* c = component.Get(); c != nullptr && !c->GetSceneObject().ActiveInHierarchy())
            c->StopAllRoutines();
    }
}

void UpdateSubtree(const Ref<SceneObject>& handle) {
    SceneObject* object = handle.Get();
    if (object == nullptr) return;
    if (object->ActiveInHierarchy()) {
        UpdateComponents(handle);
        if ((object = handle.Get()) != nullptr) UpdateChildren(*object);
    } else {
        UpdateChildren(*object);
        UpdateComponents(handle);
    }
}

}  // namespace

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

LifecycleWalk::LifecycleWalk() { Engine::Get().BeginWalk(); }

LifecycleWalk::~LifecycleWalk() { Engine::Get().EndWalk(); }

void ComponentLifecycle::Update(Component& component) {
    if (!component.IsLive() || !component.TakesHooks() || component.owner_ == nullptr) return;
    const LifecycleWalk walk;
    Engine& engine = Engine::Get();
    const Ref<Component> handle(&component);
    Component* c = &component;
    if (!c->created_ && c->owner_->ActiveInHierarchy()) {
        c->created_ = true;
        engine.RegisterComponent(*c);
        Guarded(*c, "OnCreate", [c] { c->OnCreate(); });
        if ((c = handle.Get()) == nullptr) return;
    }
    const bool wanted = c->enabled_ && c->owner_->ActiveInHierarchy();
    if (wanted && !c->enabledActive_) {
        c->enabledActive_ = true;
        engine.SyncFrameHooks(*c);
        if (!c->started_) engine.QueueFirstFrame(*c);
        Guarded(*c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!wanted && c->enabledActive_) {
        c->enabledActive_ = false;
        engine.SyncFrameHooks(*c);
        Guarded(*c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void ComponentLifecycle::UpdateTree(SceneObject& object) {
    if (!object.IsLive()) return;
    const LifecycleWalk walk;
    UpdateSubtree(Ref<SceneObject>(&object));
}

void ComponentLifecycle::MarkDestroyed(SceneObject& object) {
    // No call out here: the lists cannot change under this walk.
    object.MarkDestroying();
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.MarkDestroying();
        Engine::Get().SyncFrameHooks(c);  // out of the per-frame walks from now on
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        MarkDestroyed(*object.children_[i]);
}

// The disable and destroy hooks of one component already marked destroyed; at most once.
void ComponentLifecycle::Retire(Component& c) {
    if (c.retired_) return;
    c.retired_ = true;
    Engine::Get().SyncFrameHooks(c);
    if (!c.TakesHooks()) return;
    if (c.enabledActive_) {
        c.enabledActive_ = false;
        Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
    }
    c.StopAllRoutines();
    if (c.created_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
    c.StopAllRoutines();  // OnDestroy may have started one
}

void ComponentLifecycle::RunDestroyHooks(SceneObject& object) {
    const LifecycleWalk walk;
    // The memory stays while the walk lives, and a destroyed subtree cannot be moved, so the
    // lists only grow under this walk (a hook may still add a component or a child): whatever
    // was added is marked and retired too, without hooks of its own.
    for (size_t i = 0; i < object.children_.size(); ++i) {
        SceneObject& child = *object.children_[i];
        if (child.IsLive()) MarkDestroyed(child);
        RunDestroyHooks(child);
    }
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.MarkDestroying();
        Retire(c);
    }
}

void ComponentLifecycle::TearDown(SceneObject& object) {
    if (!object.IsLive()) return;
    const LifecycleWalk walk;
    MarkDestroyed(object);
    RunDestroyHooks(object);
}

void ComponentLifecycle::TearDown(Component& c) {
    if (!c.IsLive()) return;
    const LifecycleWalk walk;
    c.MarkDestroying();
    Retire(c);
}

void ReportGameCodeError(const Component& component, std::string_view hook, std::exception_ptr error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    const std::string path = component.owner_ != nullptr ? component.owner_->Path() : std::string();
    log::Error(std::string(hook) + " of " + ClassName(component) + " on " + log::Quoted(path) +
               " threw: " + what);
}

}  // namespace platform
