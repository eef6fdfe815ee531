#pragma once
// Loading authored scenes: content/scenes/<name>.scene, the name being the file's stem.
//
// File form: {"roots": [<object>...]} with objects as in object_template.h; references between
// objects of the file use their local ids and may form cycles.
//
// A load is the only scene (Single: every other loaded scene is unloaded when it activates; the
// objects kept across loads stay) or added to the loaded ones (Additive). A synchronous load is
// complete when it returns. An asynchronous load reads and builds the scene at once, puts the
// scene in the loaded list straight away (not yet IsLoaded, no objects), and activates it at step
// 5 of the first frame that starts after the request: its objects are adopted (creation and
// enable hooks run, parent first), a Single load unloads the others and makes it active, and the
// operation reports done. A scene file that is missing or bad produces no scene: the operation
// is done at once, failed, and the fault is logged.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

enum class LoadSceneMode { Single, Additive };

class SceneLoadOperation {
  public:
    bool IsDone() const { return done_; }
    // 0 when requested, 0.9 once the file is read and built, 1 when done.
    float Progress() const { return progress_; }
    bool Failed() const { return failed_; }
    // The scene being loaded (in the loaded list, not yet IsLoaded), then loaded; nullptr when
    // the load failed or the scene was unloaded before it activated.
    Scene* GetScene() const;
    const std::string& SceneName() const { return name_; }

  private:
    friend struct SceneLoadingAccess;
    std::string name_;
    int sceneHandle_ = 0;  // the scene's hash code; 0: none
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

class SceneLoading {
  public:
    // The authored scenes (stems of content/scenes/*.scene), sorted.
    static std::vector<std::string> SceneNames();
    static bool SceneExists(std::string_view name);

    // Loads at once; returns the scene, or nullptr (logged) when the file is missing or bad.
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Starts a load that completes at a frame boundary (see above). Never null.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Asynchronous loads requested and not yet activated.
    static size_t PendingCount();
};

}  // namespace platform
