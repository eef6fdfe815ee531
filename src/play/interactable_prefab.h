#pragma once
// `InteractablePrefab`: the interaction registry. `prefabs` are the object templates whose live
// copies can be addressed together by name; `keyValuePairs` maps each template's name to the live
// interaction controllers registered under it. The registry the system uses is the default
// asset (GetDefaultData).
//
// Init makes a key for each present template, in order. An empty entry, or one whose name an
// earlier entry already took, is left out with a log line naming the registry and the entry; the
// others keep their keys and their registrations. Every operation first builds the map anew
// (Init, which empties every list) when it is missing or `prefabs` has changed its length since.
//
// TemplateNames, below, is that rule for both copies of the registry (the game's trigger
// interactions have one of the same shape).

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/toolkit_scriptable_override.h"
#include "platform/authoring/data_asset.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

class InteractionController;

// Logs that entry `index` of `registry`'s templates is left out, and why.
void ReportLeftOutTemplate(const platform::DataAsset& registry, size_t index, std::string_view why);
// Logs, once per name and registry, that `name` is no template name of `registry`.
void ReportUnknownTemplate(const platform::DataAsset& registry, std::set<std::string, std::less<>>& reported,
                           std::string_view name);

// The names of the present templates of `prefabs`, in order and each once; an empty entry or a
// repeated name is left out with a log line.
template <class T>
std::vector<std::string> TemplateNames(const platform::DataAsset& registry,
                                       const std::vector<platform::Ref<T>>& prefabs) {
    std::vector<std::string> names;
    for (size_t i = 0; i < prefabs.size(); ++i) {
        const T* prefab = prefabs[i].Get();
        if (prefab == nullptr) {
            ReportLeftOutTemplate(registry, i, "is empty");
            continue;
        }
        const std::string& name = prefab->GetSceneObject().Name();
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            ReportLeftOutTemplate(registry, i, "repeats the name " + platform::log::Quoted(name));
            continue;
        }
        names.push_back(name);
    }
    return names;
}

class InteractablePrefab : public ScriptableOverride<InteractablePrefab> {
  public:
    using Controllers = std::vector<platform::Ref<InteractionController>>;

    Controllers prefabs;  // authored: the templates that can be addressed globally
    std::optional<std::map<std::string, Controllers>> keyValuePairs;  // built by Init

    // A key with an empty list for each present template, in order, first name first.
    void Init() override;
    // Appends `controller` to the list of its object's name, when that is a template name.
    void Register(InteractionController* controller);
    void Unregister(InteractionController* controller);
    // Its object's name when that is a template name; else (or for none) the empty string.
    std::string GetName(const InteractionController* controller);
    // The live controllers under `name`, destroyed ones dropped first: the registry's own list.
    // A name that is no template name answers an empty list, and a log line the first time.
    const Controllers& GetTriggerInteraction(const std::string& name);
    std::vector<std::string> GetNames();
    // The first present template named `name`, or nullptr.
    InteractionController* GetPrefabInteraction(const std::string& name);

  private:
    void EnsureInit();

    size_t builtFrom_ = 0;                                // the length of `prefabs` Init saw
    std::set<std::string, std::less<>> unknownReported_;  // names asked for that are no key
};

}  // namespace Orvelle::Tools
