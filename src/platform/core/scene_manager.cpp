#include "platform/core/scene_manager.h"

#include <algorithm>

#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

SceneManager::SceneManager() : kept_(std::make_unique<Scene>("KeptAcrossLoads", 0)) {}

SceneManager::~SceneManager() = default;

Scene& SceneManager::CreateScene(std::string_view name) {
    loaded_.push_back(std::make_unique<Scene>(std::string(name), nextHandle_++));
    Scene& scene = *loaded_.back();
    if (active_ == nullptr) active_ = &scene;
    return scene;
}

Scene& SceneManager::ActiveScene() {
    if (active_ == nullptr) return CreateScene("Untitled");
    return *active_;
}

void SceneManager::SetActiveScene(Scene& scene) { active_ = &scene; }

Scene* SceneManager::FindLoadedScene(std::string_view name) const {
    for (const auto& s : loaded_) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::FindSceneByHashCode(int hashCode) const {
    for (const auto& s : loaded_) {
        if (s->GetHashCode() == hashCode) return s.get();
    }
    return nullptr;
}

Scene& SceneManager::CreateLoadingScene(std::string_view name) {
    loaded_.push_back(std::make_unique<Scene>(std::string(name), nextHandle_++));
    Scene& scene = *loaded_.back();
    scene.loaded_ = false;
    return scene;
}

void SceneManager::KeepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.Root();
    if (root.GetScene() == kept_.get() || root.GetScene() == nullptr) return;
    auto self = root.Detach();
    root.Attach(std::move(self), nullptr, kept_.get());
}

void SceneManager::UnloadScene(Scene& scene) {
    if (&scene == kept_.get()) return;
    // Hooks run while every object is still in place; then the memory goes.
    for (size_t i = 0; i < scene.roots_.size(); ++i)
        ComponentLifecycle::TearDown(*scene.roots_[i]);
    scene.loaded_ = false;
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == loaded_.end()) return;
    std::unique_ptr<Scene> gone = std::move(*it);
    loaded_.erase(it);
    if (active_ == gone.get()) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
    gone.reset();
}

void SceneManager::UnloadAll() {
    while (!loaded_.empty())
        UnloadScene(*loaded_.back());
}

void SceneManager::Clear() {
    UnloadAll();
    for (size_t i = 0; i < kept_->roots_.size(); ++i)
        ComponentLifecycle::TearDown(*kept_->roots_[i]);
    kept_->roots_.clear();
    active_ = nullptr;
    activator_ = nullptr;
}

}  // namespace platform
