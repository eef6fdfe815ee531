#pragma once
// Object templates and instantiation.
//
// `ObjectTemplate`: a tree of scene objects read from a `*.prefab` file under content/resources,
// held detached (in no scene, no hooks ever run on it) and owned by the resource cache.
//
// Instantiating deep-copies a tree through the reflection registry: every scene object (name,
// active flag, local pose), every component of a registered class (enabled flag and every
// reflected field), and the children in order. References inside the copy that named objects or
// components of the source tree are re-pointed to their copies; references to anything else
// (resources, other scene objects) are kept. The copy is then adopted into a scene, or under a
// parent, and the creation and enable hooks run at once, parent first (hierarchy order).
// A component whose class is not registered cannot be copied: it is left out and logged.
//
// File form: {"root": <object>} where an object is
//   {"id": 1, "name": "Ghost", "active": true,
//    "transform": {"position": [x, y, z], "euler": [x, y, z] or "rotation": [x, y, z, w], "scale": [x, y, z]},
//    "components": [{"id": 2, "type": "Orvelle.Gloamward.ObjectGhost", "enabled": true, "fields": {...}}],
//    "children": [<object>...]}
// or a nested template: {"id": 7, "template": "Ghosts/GhostA", "name": ..., "active": ..., "transform": ...}
// (name, active flag and transform override the nested template's root). Every key is optional
// but "name" (a template's root is named after its file when it has none); ids are unique within
// a file and are what references in the same file use. Copies keep the names of their sources.

#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace platform {

class Scene;

class ObjectTemplate final : public Object {
  public:
    explicit ObjectTemplate(std::unique_ptr<SceneObject> root);
    ~ObjectTemplate() override;

    // The template's tree; never adopted. Reading it is fine; instantiate to use it.
    SceneObject& Root() const { return *root_; }
    // The resource path it was loaded from; empty for a template made in memory.
    const std::string& ResourcePath() const { return resourcePath_; }
    // What one copy makes: scene objects and their components (transforms included), and how
    // many levels of objects the tree has (a lone root: 1). Counted once, when made.
    size_t ObjectCount() const { return objectCount_; }
    size_t Depth() const { return depth_; }

    // A copy of the tree as a root of the active scene, of `scene`, or under `parent`.
    SceneObject& Instantiate() const;
    SceneObject& Instantiate(Scene& scene) const;
    SceneObject& Instantiate(SceneObject& parent) const;

  private:
    friend struct ResourceCacheAccess;  // sets the resource path
    std::unique_ptr<SceneObject> root_;
    std::string resourcePath_;
    size_t objectCount_ = 0;
    size_t depth_ = 0;
};

// A deep copy of `source` and its subtree, detached (see the top of this file).
std::unique_ptr<SceneObject> CloneDetached(const SceneObject& source);
// Copies the field values of `source`'s components again into `copy`, made from it by
// CloneDetached and not changed in its structure since; references are re-pointed as a copy does.
// Nothing happens when the structures no longer match.
void CopyFieldValues(const SceneObject& source, SceneObject& copy);

// A deep copy adopted at once: as a root of the active scene, of `scene`, or under `parent`.
SceneObject& Instantiate(const SceneObject& source);
SceneObject& Instantiate(const SceneObject& source, Scene& scene);
SceneObject& Instantiate(const SceneObject& source, SceneObject& parent);

// Copies the scene object of `component` with its subtree (as above) and returns the copy's
// matching component; nullptr when the component's class is not registered (nothing is copied).
Component* Instantiate(const Component& component);
Component* Instantiate(const Component& component, SceneObject& parent);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& component) {
    return static_cast<T*>(Instantiate(static_cast<const Component&>(component)));
}
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& component, SceneObject& parent) {
    return static_cast<T*>(Instantiate(static_cast<const Component&>(component), parent));
}

}  // namespace platform
