// The content check's rule for scene links: a LoadScene must name a scene that is there. The
// loader reads `sceneToLoad` as a plain string, so a button leading to a missing scene passed the
// check and did nothing in the game but write a line to the log. One line per link:
//   content/scenes/Menu.scene: Menu/Gallery/[Orvelle.Tools.LoadScene].sceneToLoad: no scene named 'Galery'
// Whether the scene named can itself be loaded is that scene's own file's business.

#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/content_check.h"
#include "platform/authoring/scene_file.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "sceneflow/load_scene.h"

namespace Orvelle::Tools {
namespace {

void CheckLinks(const std::string& file, const platform::SceneObject& object,
                std::vector<std::string>& faults) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const auto* link = dynamic_cast<const LoadScene*>(&object.ComponentAt(i));
        if (link == nullptr || platform::SceneLoading::SceneExists(link->sceneToLoad)) continue;
        faults.push_back(file + ": " + object.Path() + "/[Orvelle.Tools.LoadScene].sceneToLoad: " +
                         (link->sceneToLoad.empty()
                              ? std::string("names no scene")
                              : "no scene named " + platform::log::Quoted(link->sceneToLoad)));
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CheckLinks(file, object.Child(i), faults);
}

// Every scene is built and dropped, as the check builds them: no hook runs. A scene that cannot
// be built has its own lines already.
void CheckSceneLinks(std::vector<std::string>& faults) {
    for (const std::string& name : platform::SceneLoading::SceneNames()) {
        std::vector<std::unique_ptr<platform::SceneObject>> roots;
        platform::FaultList sceneFaults(platform::SceneDisplayName(name));
        if (!platform::ReadSceneFile(name, roots, sceneFaults)) continue;
        for (const auto& root : roots)
            CheckLinks(platform::SceneDisplayName(name), *root, faults);
    }
}

const bool registered = [] {
    platform::AddContentRule("scene links", &CheckSceneLinks);
    return true;
}();

}  // namespace
}  // namespace Orvelle::Tools
