#pragma once
// `InteractablePrefab`: the interaction registry. `prefabs` are the object templates whose live
// copies can be addressed together by name; `keyValuePairs` maps each template's name to the live
// interaction controllers registered under it. The registry the system uses is the default
// asset (GetDefaultData).
//
// Every operation first builds the map anew (Init, which empties every list) when it is missing
// or its number of keys differs from the number of entries of `prefabs`: registrations last only
// while the templates are all present and distinctly named.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/toolkit_scriptable_override.h"
#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools {

class InteractionController;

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
    // Throws std::out_of_range naming `name` when it is no template name.
    Controllers& GetTriggerInteraction(const std::string& name);
    std::vector<std::string> GetNames();
    // The first present template named `name`, or nullptr.
    InteractionController* GetPrefabInteraction(const std::string& name);

  private:
    void EnsureInit();
};

}  // namespace Orvelle::Tools
