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
    if (!root.IsLive() || root.GetScene() == kept_.get() || root.GetScene() == nullptr) return;
    auto self = root.Detach();
    root.Attach(std::move(self), nullptr, kept_.get());
}

namespace {

// Every root reads as destroyed before the first hook runs, so no hook can move one out (or
// destroy one twice) while the walk goes on. Roots made by the hooks are torn down too.
void TearDownRoots(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    const LifecycleWalk walk;
    const size_t marked = roots.size();
    for (size_t i = 0; i < marked; ++i) {
        if (roots[i]->IsLive()) ComponentLifecycle::MarkDestroyed(*roots[i]);
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        if (i < marked) {
            ComponentLifecycle::RunDestroyHooks(*roots[i]);
        } else {
            ComponentLifecycle::TearDown(*roots[i]);
        }
    }
}

}  // namespace

void SceneManager::UnloadScene(Scene& scene) {
    if (&scene == kept_.get()) return;
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == loaded_.end()) return;  // already unloaded (by a hook of this very unload)
    const LifecycleWalk walk;         // the scene is freed with its objects, when the walk ends
    std::unique_ptr<Scene> gone = std::move(*it);
    loaded_.erase(it);
    scene.loaded_ = false;
    if (active_ == gone.get()) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
    unloaded_.push_back(std::move(gone));
    TearDownRoots(scene.roots_);
}

void SceneManager::UnloadAll() {
    while (!loaded_.empty())
        UnloadScene(*loaded_.back());
}

void SceneManager::Clear() {
    {
        const LifecycleWalk walk;
        UnloadAll();
        TearDownRoots(kept_->roots_);
        // Moved out with the scenes, so that the kept scene stays usable while the walk ends.
        auto keptRoots = std::make_unique<Scene>("KeptAcrossLoads", 0);
        std::swap(keptRoots->roots_, kept_->roots_);
        for (const auto& root : keptRoots->roots_)
            root->scene_ = keptRoots.get();
        unloaded_.push_back(std::move(keptRoots));
    }
    active_ = nullptr;
    activator_ = nullptr;
}

}  // namespace platform
