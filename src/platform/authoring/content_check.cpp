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

namespace fs = std::filesystem;

bool Authored(const fs::path& file) {
    const fs::path ext = file.extension();
    return ext == ".asset" || ext == ".prefab" || ext == ".scene";
}

// Lists `folder` (shown as `shown`), and below it when `deep`, the way the loader does (linked
// folders are not entered). A folder that cannot be listed, and an authored file that is not a
// file one can open, add a line each: the loader passes over both without a word.
void CheckListing(const fs::path& folder, const std::string& shown, bool deep, int depth,
                  std::vector<std::string>& faults) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        faults.push_back(shown + ": the folder cannot be read (" + ec.message() + ")");
        return;
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        const std::string entryShown = shown + "/" + entry.filename().string();
        std::error_code entryError;
        const fs::file_status own = it->symlink_status(entryError);
        if (fs::is_directory(own)) {
            // The same bound as the authored tree's nesting: a deeper folder is not content.
            if (deep && depth < 64) CheckListing(entry, entryShown, deep, depth + 1, faults);
            continue;
        }
        if (!Authored(entry)) continue;
        const fs::file_status target = fs::status(entry, entryError);
        if (!fs::is_regular_file(target) && !fs::is_directory(target)) {
            faults.push_back(entryShown + ": the file cannot be read (" +
                             (entryError ? entryError.message() : std::string("not a file")) + ")");
        }
    }
    if (ec) faults.push_back(shown + ": the folder cannot be read to its end (" + ec.message() + ")");
}

// False when the content folder itself cannot be listed: nothing else can be checked then.
bool CheckReadable(const fs::path& contentDir, std::vector<std::string>& faults) {
    std::error_code ec;
    fs::directory_iterator root(contentDir, ec);
    if (ec) {
        faults.push_back(log::Quoted(contentDir.string()) + ": the content folder cannot be read (" +
                         ec.message() + ")");
        return false;
    }
    for (const char* sub : {"resources", "scenes"}) {
        const fs::path folder = contentDir / sub;
        const std::string shown = ContentFileName(sub);
        const fs::file_status status = fs::status(folder, ec);
        if (fs::is_directory(status)) {
            CheckListing(folder, shown, std::string_view(sub) == "resources", 0, faults);
        } else if (fs::exists(status)) {
            faults.push_back(shown + ": not a folder");
        } else if (ec && ec != std::errc::no_such_file_or_directory) {
            faults.push_back(shown + ": the folder cannot be read (" + ec.message() + ")");
        }
    }
    return true;
}

void RunRules(const std::filesystem::path& contentDir, std::vector<std::string>& faults) {
    // A copy: a rule may add or replace rules (a library it loads registering its own).
    const std::vector<NamedRule> rules = Rules();
    for (const NamedRule& named : rules) {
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

std::string ContentFileName(std::string_view relativeToContent) {
    return resources_internal::DisplayName(relativeToContent);
}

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
        } else if (Resources::SetContentRoot(contentDir); CheckReadable(contentDir, faults)) {
            for (std::string& line : resources_internal::LoadEveryAuthoredFile(files))
                faults.push_back(std::move(line));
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
