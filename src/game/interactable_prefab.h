#pragma once
// `InteractablePrefab`, game copy: the registry of trigger interactions that trigger selections
// can address together. `prefabs` are the object templates; `keyValuePairs` keeps, per template
// name, the live interactions whose object carries that name (the copies of the template).
//
// The registry of the game is the first asset of this class in the built-in resource folder
// "InteractablePrefab", loaded on first use (GetDatas) and kept for the process; a world reset
// forgets it. Every operation builds the map first when it is absent. An empty entry of
// `prefabs`, or one repeating an earlier entry's name, is left out with a log line (the rule of
// the toolkit's registry, play/interactable_prefab.h).
//
// The lists are shared: a global trigger selection keeps the very list of its template, so the
// copies registered or removed later show in it.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/core/ref.h"

namespace Orvelle::Gloamward {

class TriggerInteraction;

class InteractablePrefab : public platform::DataAsset {
  public:
    using Interactions = std::vector<platform::Ref<TriggerInteraction>>;

    std::vector<platform::Ref<TriggerInteraction>> prefabs;  // authored: the templates
    std::optional<std::map<std::string, std::shared_ptr<Interactions>>> keyValuePairs;  // built by Init

    // The registry, loaded on the first call; nullptr when the folder holds none.
    static InteractablePrefab* GetDatas();
    // The registry if it was loaded; never loads (for destroy paths).
    static InteractablePrefab* Existing();

    // The map anew: a key with an empty list per present template, in order, first name first.
    void Init();
    // Appends `item` to the list of its object's name when that is a template name and the list
    // does not hold it yet.
    void Register(TriggerInteraction* item);
    void Unregister(TriggerInteraction* item);
    // The object's name of `item` when it is a template name; else (or for none) empty.
    std::string GetName(const TriggerInteraction* item);
    // The live list of `name`, destroyed entries dropped first. None for a name that is no
    // template name, with a log line the first time.
    std::shared_ptr<Interactions> GetTriggerInteraction(const std::string& name);
    std::vector<std::string> GetNames();
    // The first present template whose object is named `name`, or nullptr.
    TriggerInteraction* GetPrefabInteraction(const std::string& name) const;

  private:
    void EnsureInit();
    static void RegisterReset();

    std::set<std::string, std::less<>> unknownReported_;  // names asked for that are no key

    static inline platform::Ref<InteractablePrefab> datas;  // the loaded registry
    static inline bool datasLoaded = false;                 // the folder was searched
};

}  // namespace Orvelle::Gloamward
