#include "platform/authoring/content_check.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/authoring/resources.h"
#include "platform/authoring/resources_internal.h"
#include "platform/authoring/scene_file.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"

namespace platform {
namespace {

bool checking = false;

struct NamedRule {
    std::string name;
    ContentRule rule;
};

// A function-local list: rules are added by static initialisers of other libraries.
std::vector<NamedRule>& Rules() {
    static std::vector<NamedRule> rules;
    return rules;
}

void RunRules(const std::filesystem::path& contentDir, std::vector<std::string>& faults) {
    for (const NamedRule& named : Rules()) {
        try {
            named.rule(faults);
        } catch (const std::exception& ex) {
            faults.push_back(log::Quoted(contentDir.string()) + ": the check " + log::Quoted(named.name) +
                             " stopped: " + log::Quoted(ex.what()));
        }
    }
}

}  // namespace

void AddContentRule(std::string name, ContentRule rule) {
    for (NamedRule& named : Rules()) {
        if (named.name == name) {
            named.rule = std::move(rule);
            return;
        }
    }
    Rules().push_back({std::move(name), std::move(rule)});
}

bool CheckingContent() { return checking; }

std::vector<std::string> CheckContent(const std::filesystem::path& contentDir, size_t* filesChecked) {
    std::vector<std::string> faults;
    size_t files = 0;
    // The loader logs every fault it finds; here they are returned instead.
    log::Capture quiet(true);
    struct Checking {
        Checking() { checking = true; }
        ~Checking() { checking = false; }
    } const flag;
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(contentDir, ec)) {
            faults.push_back(log::Quoted(contentDir.string()) + ": not a content folder");
        } else {
            Resources::SetContentRoot(contentDir);
            faults = resources_internal::LoadEveryAuthoredFile(files);
            for (const std::string& name : SceneLoading::SceneNames()) {
                ++files;
                std::vector<std::unique_ptr<SceneObject>> roots;
                FaultList sceneFaults(SceneDisplayName(name));
                // Built and dropped: no scene is made and no hook runs. A scene refused only
                // because a file it uses is bad adds no line: that file reports its own faults.
                ReadSceneFile(name, roots, sceneFaults);
                for (std::string& line : sceneFaults.OwnLines())
                    faults.push_back(std::move(line));
            }
            // A file that only a scene uses (an image, a sound) was first loaded just now.
            size_t collected = 0;
            for (std::string& line : resources_internal::LoadEveryAuthoredFile(collected)) {
                if (std::find(faults.begin(), faults.end(), line) == faults.end())
                    faults.push_back(std::move(line));
            }
            if (files > 0) RunRules(contentDir, faults);
            // A folder that holds nothing to check is a wrong --content, not good content.
            if (files == 0) {
                faults.push_back(
                    log::Quoted(contentDir.string()) +
                    ": no content (no resources/**/*.asset, resources/**/*.prefab or scenes/*.scene)");
            }
        }
    } catch (const std::exception& ex) {
        faults.push_back(log::Quoted(contentDir.string()) +
                         ": the content check stopped: " + log::Quoted(ex.what()));
    }
    if (filesChecked != nullptr) *filesChecked = files;
    return faults;
}

}  // namespace platform
