#pragma once
// `ScriptableOverrideBase`: the toolkit's base of catalogue data assets. It keeps, class-wide, the
// assets of every catalogue class loaded so far (`Scriptables`), each class loaded once from the
// whole built-in resource tree, in the resource layer's order. `ScriptableOverride<T>` builds the
// default choice on top of it.
//
// The map lives for the process; an engine reset clears it, so the next use loads afresh.

#include <map>
#include <typeindex>
#include <vector>

#include "game/catalogue/catalogue_loading.h"
#include "platform/authoring/data_asset.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools {

class ScriptableOverrideBase : public platform::DataAsset {
  public:
    using AssetList = std::vector<platform::Ref<ScriptableOverrideBase>>;

    // Builds the asset's lookup tables; called on every asset when its class is loaded.
    virtual void Init() = 0;

    // The loaded assets per catalogue class, in load order. Made on first use.
    static std::map<std::type_index, AssetList>& Scriptables();

  protected:
    // The assets of class T, loaded (and given Init) on the first call for T.
    template <class T>
    static const AssetList& GetDatasOf();

  private:
    static inline std::map<std::type_index, AssetList> _scriptables;
};

template <class T>
const ScriptableOverrideBase::AssetList& ScriptableOverrideBase::GetDatasOf() {
    auto& scriptables = Scriptables();
    if (auto found = scriptables.find(typeid(T)); found != scriptables.end()) return found->second;

    const std::vector<T*> loaded = LoadCatalogueAssets<T>();
    // The list is stored before any Init runs, so an Init that asks for its own class finds it.
    AssetList& stored = scriptables[typeid(T)];
    stored.reserve(loaded.size());
    for (T* asset : loaded)
        stored.emplace_back(asset);
    for (T* asset : loaded)
        asset->Init();
    return stored;  // map nodes stay put when other classes are added
}

}  // namespace Orvelle::Tools
