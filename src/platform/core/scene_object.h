#pragma once
// `SceneObject`: a node of a scene. It owns its transform (always its first component), its other
// components in order, and its children in sibling order. Roots are owned by their scene.
//
// An object is active in the hierarchy when it and all its parents are active and its root sits in
// a scene. A detached tree (an object template's, made with CreateDetached) sits in no scene: its
// components get no hooks until the tree is adopted into a scene.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {

class Component;
class Transform;
class Scene;

class SceneObject final : public Object {
  public:
    ~SceneObject() override;

    // A new active root object in the active scene (or in `scene`).
    static SceneObject& Create(std::string_view name);
    static SceneObject& Create(std::string_view name, Scene& scene);
    // A new object outside every scene.
    static std::unique_ptr<SceneObject> CreateDetached(std::string_view name);
    // Puts a detached tree into a scene as a root, or under `parent`, keeping its local pose, and
    // runs the creation and enable hooks of its components, parent first.
    static SceneObject& Adopt(std::unique_ptr<SceneObject> tree, Scene& scene);
    static SceneObject& Adopt(std::unique_ptr<SceneObject> tree, SceneObject& parent);

    std::string_view TypeName() const override { return "SceneObject"; }

    Transform& GetTransform() const { return *transform_; }
    // The names from the root down, '/' separated ("Level/Board/Ghost 3"), for messages.
    std::string Path() const;
    // The scene of this object's root; nullptr for a detached tree.
    Scene* GetScene() const;
    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    // Children and components destroyed during an engine walk stay listed, reading as destroyed,
    // until the walk ends (engine.h, DestroyImmediate).
    size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(size_t index) const { return *children_[index]; }
    // Sibling index among the parent's children (or the scene's roots).
    size_t SiblingIndex() const;
    // Moves this object under `parent` (nullptr: a root of its current scene). With
    // `keepWorldPose` the world position, rotation and scale stay as they are. Refused (false) when
    // `parent` is this object or one of its descendants, or either is being destroyed.
    bool SetParent(SceneObject* parent, bool keepWorldPose = true);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::unique_ptr<Component>(std::move(component)));
        return ref;
    }
    // Takes ownership, runs the hooks the object's state calls for, and returns the component. A
    // component whose own creation hooks destroy it is gone once they return: keep a Ref when the
    // hooks may do that.
    Component& AddComponent(std::unique_ptr<Component> component);

    // The first component that is a T (T may be an interface), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsLive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
        }
        return nullptr;
    }
    // Appends every component that is a T, in component order.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->IsLive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Appends every T of this object and its descendants, depth first, pre-order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && GetScene() != nullptr) return;
        GetComponents(out);
        for (const auto& child : children_)
            child->GetComponentsInChildren(out, includeInactive);
    }
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

  private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend struct ComponentLifecycle;
    explicit SceneObject(std::string_view name);

    // Runs enable/disable (and first-time creation) hooks after activeInHierarchy may have changed.
    void RefreshActivation();
    std::unique_ptr<SceneObject> Detach();
    void Attach(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace platform
