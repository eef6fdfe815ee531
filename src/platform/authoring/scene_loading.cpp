/*
 * Reads scene files into detached object trees and brings them into the world, at once or in a
 * later frame. Both kinds of load finish ReadSceneFile before they touch the scene list, so a bad
 * file leaves the loaded scenes as they were. A synchronous load goes straight on to Activate. An
 * asynchronous one parks its trees in the pending list behind State(), and ActivateReadyLoads,
 * which InstallActivator hands to the scene manager, later passes them to the same Activate. The
 * operation given to the caller follows this path through SceneLoadingAccess.
 */
#include "platform/authoring/scene_loading.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/resources_internal.h"
#include "platform/authoring/scene_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

// The one way to write an operation's private fields. The order is Start, Built, Finish; a load
// whose file is bad goes from Start to Finish, and its progress jumps from 0 to 1.
struct SceneLoadingAccess {
    static void Start(SceneLoadOperation& op, std::string_view name) { op.name_ = std::string(name); }
    static void Built(SceneLoadOperation& op, int handle) {
        op.sceneHandle_ = handle;
        op.progress_ = 0.9f;
    }
    static void Finish(SceneLoadOperation& op, bool failed) {
        op.done_ = true;
        op.failed_ = failed;
        op.progress_ = 1.0f;
        if (failed) op.sceneHandle_ = 0;
    }
    static int Handle(const SceneLoadOperation& op) { return op.sceneHandle_; }
};

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct PendingLoad {
    // Shared with the caller, so the load goes on if the caller drops its pointer, and the caller
    // can still read the result once this entry is gone.
    std::shared_ptr<SceneLoadOperation> operation;
    LoadSceneMode mode;
    std::vector<std::unique_ptr<SceneObject>> roots;
    uint64_t readyFrame;  // the first frame whose step 5 may activate it
};

struct LoadingState {
    std::vector<PendingLoad> pending;
    bool resetHookAdded = false;
};

LoadingState& State() {
    static LoadingState state;
    return state;
}

bool ValidSceneName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 4 is needed because the set ends in a NUL, which a plain literal would lose.
    // Without separators the name can only mean a file directly in the scenes folder.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

fs::path SceneFile(std::string_view name) {
    return Resources::ContentRoot() / "scenes" / (std::string(name) + ".scene");
}

// Puts the built roots into `scene` (a new one when null) and runs their hooks, parent first.
Scene& Activate(std::string_view name, LoadSceneMode mode, std::vector<std::unique_ptr<SceneObject>>& roots,
                Scene* loading) {
    SceneManager& scenes = Engine::Get().Scenes();
    if (mode == LoadSceneMode::Single) {
        // Only loaded scenes go; scenes still loading stay for their own activation.
        std::vector<Scene*> others;
        for (size_t i = 0; i < scenes.LoadedSceneCount(); ++i) {
            Scene& s = scenes.LoadedScene(i);
            if (&s != loading && s.IsLoaded()) others.push_back(&s);
        }
        // Unloading waits until the walk by index is over, since it may change the list being
        // walked.
        for (Scene* s : others)
            scenes.UnloadScene(*s);
    }
    Scene& scene = loading != nullptr ? *loading : scenes.CreateScene(name);
    if (loading != nullptr) scenes.MarkLoaded(scene);
    // Set before the roots are adopted, so their hooks already find this scene loaded and active.
    if (mode == LoadSceneMode::Single) scenes.SetActiveScene(scene);
    for (auto& root : roots)
        SceneObject::Adopt(std::move(root), scene);
    roots.clear();
    return scene;
}

void ActivateReadyLoads() {
    LoadingState& state = State();
    const uint64_t frame = Engine::Get().Clock().FrameCount();
    // Loads requested by hooks during this pass are not ready (they were asked for inside a frame).
    for (size_t i = 0; i < state.pending.size();) {
        // The index moves on only past entries that stay, as erasing shifts the next one into the
        // same slot. At frame 5 with ready frames 5, 6, 5, the first is erased, the second moves
        // to slot 0 and stays, and the third is then taken from slot 1.
        if (state.pending[i].readyFrame > frame) {
            ++i;
            continue;
        }
        // Taken out of the list before activation, because a hook may request another load and so
        // grow the vector, which would invalidate a reference into it.
        PendingLoad load = std::move(state.pending[i]);
        state.pending.erase(state.pending.begin() + static_cast<std::ptrdiff_t>(i));
        Scene* scene =
            Engine::Get().Scenes().FindSceneByHashCode(SceneLoadingAccess::Handle(*load.operation));
        if (scene == nullptr) {
            // Unloaded before it could activate: nothing to put anywhere.
            SceneLoadingAccess::Finish(*load.operation, true);
            continue;
        }
        Activate(load.operation->SceneName(), load.mode, load.roots, scene);
        // Finished only after the hooks have run; until then they see the operation at 0.9 and not
        // done.
        SceneLoadingAccess::Finish(*load.operation, false);
    }
}

void InstallActivator() {
    LoadingState& state = State();
    // The flag is never cleared, so repeated requests do not add the hook again.
    if (!state.resetHookAdded) {
        state.resetHookAdded = true;
        // A world reset drops the loads still waiting; their operations end, failed.
        Engine::Get().AddResetHook([] {
            std::vector<PendingLoad> dropped = std::move(State().pending);
            State().pending.clear();
            for (PendingLoad& load : dropped)
                SceneLoadingAccess::Finish(*load.operation, true);
        });
    }
    // Installed again on every request: a world reset removes it.
    Engine::Get().Scenes().SetLoadActivator(&ActivateReadyLoads);
}

}  // namespace

std::string SceneDisplayName(std::string_view name) {
    return resources_internal::DisplayName("scenes/" + std::string(name) + ".scene");
}

bool ReadSceneFile(std::string_view name, std::vector<std::unique_ptr<SceneObject>>& roots,
                   FaultList& faults) {
    roots.clear();
    if (!ValidSceneName(name)) {
        faults.Add("", log::Quoted(name) + " is not a scene name (a file stem of the scenes folder)");
        return false;
    }
    const fs::path file = SceneFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        faults.Add("", "no scene named " + log::Quoted(name));
        return false;
    }
    json doc;
    std::string error;
    // The folder check comes first, so a file that a link places outside the content folder is
    // never read.
    if (!resources_internal::InsideContentFolder(file, error) || !ReadAuthoredJson(file, doc, error)) {
        faults.Add("", error);
        return false;
    }
    const auto rootsIt = doc.is_object() ? doc.find("roots") : doc.end();
    // An empty array passes and gives a scene without objects, while an object under "roots" is
    // refused.
    if (!doc.is_object() || rootsIt == doc.end() || !rootsIt->is_array()) {
        faults.Add("", "expected {\"roots\": [<object>...]}, got " + ShortJson(doc));
        return false;
    }
    for (const auto& item : doc.items()) {
        // Recorded without returning, so the faults of the objects are reported in the same run;
        // the file is still refused at the end.
        if (item.key() != "roots")
            faults.Add("", "unknown key " + log::Quoted(item.key()) + " at the top of the file");
    }
    AuthoredReader reader(faults, true);
    for (const json& node : *rootsIt) {
        if (auto root = reader.BuildRoot(node)) roots.push_back(std::move(root));
    }
    // Runs after the last root is built, since a reference may name an object in a later root. It
    // can add faults, so the check follows it.
    reader.ResolvePending();
    if (!faults.Empty()) {
        roots.clear();
        return false;
    }
    return true;
}

Scene* SceneLoadOperation::GetScene() const {
    // Looked up by handle each time instead of keeping a pointer, so an unloaded scene reads as
    // null and not as a dangling address.
    return sceneHandle_ == 0 ? nullptr : Engine::Get().Scenes().FindSceneByHashCode(sceneHandle_);
}

std::vector<std::string> SceneLoading::SceneNames() {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path folder = Resources::ContentRoot() / "scenes";
    // A missing folder gives an empty list, and an error midway keeps the names found so far. The
    // separate fileError stops one unreadable entry from ending the walk.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (it->path().extension() == ".scene" && it->is_regular_file(fileError)) {
            names.push_back(it->path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool SceneLoading::SceneExists(std::string_view name) {
    std::error_code ec;
    // Tells only that the file is there; loading it can still fail on its content.
    return ValidSceneName(name) && fs::is_regular_file(SceneFile(name), ec);
}

Scene* SceneLoading::LoadScene(std::string_view name, LoadSceneMode mode) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    FaultList faults(SceneDisplayName(name));
    if (!ReadSceneFile(name, roots, faults)) {
        for (const std::string& line : faults.Lines())
            log::Error(line);
        return nullptr;
    }
    return &Activate(name, mode, roots, nullptr);
}

std::shared_ptr<SceneLoadOperation> SceneLoading::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneLoadOperation>();
    SceneLoadingAccess::Start(*operation, name);
    InstallActivator();
    std::vector<std::unique_ptr<SceneObject>> roots;
    FaultList faults(SceneDisplayName(name));
    if (!ReadSceneFile(name, roots, faults)) {
        for (const std::string& line : faults.Lines())
            log::Error(line);
        SceneLoadingAccess::Finish(*operation, true);
        return operation;
    }
    Engine& engine = Engine::Get();
    Scene& scene = engine.Scenes().CreateLoadingScene(name);
    SceneLoadingAccess::Built(*operation, scene.GetHashCode());
    // Like a routine's wait: asked between frames, it may activate in the very next frame; asked
    // inside a frame, it waits for the next one.
    const uint64_t ready = engine.Clock().FrameCount() + (engine.Routines().InFrame() ? 1 : 0);
    // With a frame count of 10, ready is 10 for a request between frames and 11 for one inside a
    // frame, which the activator then passes over until frame 11.
    State().pending.push_back(PendingLoad{operation, mode, std::move(roots), ready});
    return operation;
}

size_t SceneLoading::PendingCount() { return State().pending.size(); }

}  // namespace platform
