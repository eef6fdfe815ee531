#pragma once
// `Scene`: a named set of root objects. Scenes are owned by the scene manager.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;

class Scene {
  public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // Stable for the scene's life and distinct between scenes loaded in one run.
    int GetHashCode() const { return handle_; }
    bool IsLoaded() const { return loaded_; }

    size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(size_t index) const { return *roots_[index]; }

  private:
    friend class SceneObject;
    friend class SceneManager;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::string name_;
    int handle_;
    bool loaded_ = true;
};

}  // namespace platform
