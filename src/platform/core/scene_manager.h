#pragma once
// The scenes of the running world: the loaded scenes (in load order), the active one (where new
// objects go), and the scene of objects kept across scene loads, which is not in the loaded list.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"

namespace platform {

class SceneObject;

class SceneManager {
  public:
    SceneManager();
    ~SceneManager();

    // A new, empty loaded scene. The first scene made becomes the active one.
    Scene& CreateScene(std::string_view name);
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    size_t LoadedSceneCount() const { return loaded_.size(); }
    Scene& LoadedScene(size_t index) const { return *loaded_[index]; }
    Scene* FindLoadedScene(std::string_view name) const;
    // The scene of the loaded list (loaded or still loading) with that hash code, or nullptr.
    Scene* FindSceneByHashCode(int hashCode) const;

    // Scene loading (scene_loading.h): a scene joins the loaded list while it loads, not yet
    // IsLoaded and never made active by this call; MarkLoaded ends its loading.
    Scene& CreateLoadingScene(std::string_view name);
    void MarkLoaded(Scene& scene) { scene.loaded_ = true; }
    Scene& KeptScene() { return *kept_; }

    // Moves the root of `object`'s tree into the kept scene: it survives later scene loads.
    void KeepAcrossLoads(SceneObject& object);
    // Destroys every object of the scene at once (every object reads as destroyed before the first
    // hook runs) and removes it from the loaded list. The scene's memory goes with its objects'
    // (engine.h, DestroyImmediate): at once, or when the running engine walk ends.
    void UnloadScene(Scene& scene);
    // Unloads every loaded scene (the kept scene stays).
    void UnloadAll();
    // Destroys everything, the kept scene included (world reset).
    void Clear();

    // Internal (the engine's release of destroyed objects): unloaded scenes still in memory.
    bool HasUnloadedScenes() const { return !unloaded_.empty(); }
    void ReleaseUnloadedScenes() { unloaded_.clear(); }

    // Frame step 5: the engine calls this once per frame. Scene loading installs the activator.
    void ActivateFinishedLoads() {
        if (activator_) activator_();
    }
    void SetLoadActivator(std::function<void()> activator) { activator_ = std::move(activator); }

    // Calls `visit` for every root of every loaded scene, then of the kept scene.
    template <class F>
    void ForEachRoot(F&& visit) const {
        for (size_t s = 0; s < loaded_.size(); ++s) {
            Scene& scene = *loaded_[s];
            for (size_t i = 0; i < scene.RootCount(); ++i)
                visit(scene.Root(i));
        }
        for (size_t i = 0; i < kept_->RootCount(); ++i)
            visit(kept_->Root(i));
    }

  private:
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::unique_ptr<Scene>> unloaded_;  // out of the list, memory kept for running walks
    Scene* active_ = nullptr;
    int nextHandle_ = 1;
    std::function<void()> activator_;
};

}  // namespace platform
