/*
 * Keeps the scene tree consistent: ownership sits in the vector of a parent or scene, while
 * `parent_` and `scene_` point back up. Creation builds a detached object and adopts it, and
 * reparenting pairs `Detach` with `Attach`, the two methods that move ownership between those
 * vectors. `ComponentLifecycle` runs only after the links are in place, so hooks see the tree in
 * its new shape. Since only roots carry `scene_`, scene and activity queries climb the parent
 * chain.
 */
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace platform {

// The transform goes straight into `components_`, bypassing `AddComponent`: it takes index 0 and
// no lifecycle update runs on a half-built object.
SceneObject::SceneObject(std::string_view name) {
    SetName(name);
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Children and components go before the object itself; handles to them are already missing.
    children_.clear();
    components_.clear();
}

SceneObject& SceneObject::Create(std::string_view name) {
    return Create(name, Engine::Get().Scenes().ActiveScene());
}

SceneObject& SceneObject::Create(std::string_view name, Scene& scene) {
    return Adopt(CreateDetached(name), scene);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string_view name) {
    // The constructor is private, so `std::make_unique` could not call it.
    return std::unique_ptr<SceneObject>(new SceneObject(name));
}

SceneObject& SceneObject::Adopt(std::unique_ptr<SceneObject> tree, Scene& scene) {
    // Taken before the move, which leaves `tree` null.
    SceneObject& object = *tree;
    object.Attach(std::move(tree), nullptr, &scene);
    ComponentLifecycle::UpdateTree(object);
    return object;
}

SceneObject& SceneObject::Adopt(std::unique_ptr<SceneObject> tree, SceneObject& parent) {
    SceneObject& object = *tree;
    object.Attach(std::move(tree), &parent, nullptr);
    ComponentLifecycle::UpdateTree(object);
    return object;
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return o->scene_;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return *o;
}

std::string SceneObject::Path() const {
    std::string path = Name();
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_)
        path = o->Name() + "/" + path;
    return path;
}

size_t SceneObject::SiblingIndex() const {
    // A detached root has no sibling list; its own children stand in, the search finds no match
    // and the result is 0.
    const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

bool SceneObject::ActiveInHierarchy() const {
    const SceneObject* o = this;
    while (true) {
        if (!o->activeSelf_ || !o->IsLive()) return false;
        // Reached only with every level active and live; a detached root still makes the answer
        // false.
        if (o->parent_ == nullptr) return o->scene_ != nullptr;
        o = o->parent_;
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // In a detached tree only the flag changes; it takes effect when adoption updates the tree.
    if (IsLive() && GetScene() != nullptr) ComponentLifecycle::UpdateTree(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && component->owner_ == nullptr);
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    ComponentLifecycle::Update(ref);
    return ref;
}

// The object must have a parent or a scene. The caller becomes the owner, and dropping the result
// would destroy the subtree.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != siblings.end());
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    scene_ = nullptr;
    return self;
}

// Appends as the last sibling. `parent` takes precedence over `scene`, which must be non-null when
// `parent` is null.
void SceneObject::Attach(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene) {
    assert(self.get() == this);
    if (parent != nullptr) {
        parent_ = parent;
        scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        parent_ = nullptr;
        scene_ = scene;
        scene->roots_.push_back(std::move(self));
    }
    transform_->InvalidateWorld();  // a new parent: the world pose of the subtree is stale
}

bool SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    // A destroyed tree keeps its shape until its memory goes (the engine's walks rely on it).
    if (!IsLive() || (parent != nullptr && !parent->IsLive())) {
        log::Error("SetParent refused: " + log::Quoted(Name()) + " or its new parent is being destroyed");
        return false;
    }
    // A detached root also has a null parent, so the extra test lets it fall through to the
    // refusals below.
    if (parent == parent_ && (parent != nullptr || scene_ != nullptr)) return true;
    // Climbs from the new parent: in A/B/C, moving A under C visits C, B, then A, and is refused
    // before ownership could form a cycle.
    for (SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            log::Error("SetParent refused: '" + Name() +
                       "' cannot become a child of itself or of its descendant");
            return false;
        }
    }
    // Scene and world pose are read before `Detach` clears the links they depend on.
    Scene* targetScene = GetScene();
    if (parent == nullptr && targetScene == nullptr) {
        log::Error("SetParent refused: a detached object has no scene to become a root of");
        return false;
    }
    const Vector3 worldPosition = transform_->Position();
    const Quaternion worldRotation = transform_->Rotation();
    const Vector3 worldScale = transform_->LossyScale();

    std::unique_ptr<SceneObject> self;
    if (parent_ != nullptr || scene_ != nullptr) {
        self = Detach();
    } else {
        log::Error("SetParent refused: '" + Name() + "' is the root of a detached tree; adopt it instead");
        return false;
    }
    Attach(std::move(self), parent, parent ? nullptr : targetScene);

    if (keepWorldPose) {
        transform_->SetPosition(worldPosition);
        transform_->SetRotation(worldRotation);
        const Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3::One();
        // Local scale is world scale over parent scale, per axis: 6 under a parent of 2 gives 3. A
        // zero parent axis keeps the world value, avoiding division by zero.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_->SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                   divide(worldScale.z, parentScale.z)});
    }
    // Runs last, as the new ancestors may change whether this subtree is active.
    ComponentLifecycle::UpdateTree(*this);
    return true;
}

}  // namespace platform
