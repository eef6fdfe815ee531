#pragma once
// `ScriptableOverride<T>`, game copy: the default-data mechanism for the game's catalogue classes
// (`GhostsData`, `TriggerData`, `GameStatesData`). Every asset of class T in the built-in resources
// is loaded once into `datas`, each given `Init` in load order.
//
// Default choice: the LAST asset, in load order, that is marked `IsDefault`; no mark is cleared.
// With none marked, the first asset becomes the default and is marked. (The toolkit's copy keeps
// the FIRST marked asset.)
//
// The class-wide lists live for the process; an engine reset clears them.

#include <string>
#include <vector>

#include "game/catalogue/catalogue_loading.h"
#include "game/catalogue/random_uuid.h"
#include "platform/authoring/data_asset.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace Orvelle::Gloamward {

template <class T>
class ScriptableOverride : public platform::DataAsset {
  public:
    // Builds the asset's lookup tables; called on every asset when its class is loaded.
    virtual void Init() = 0;

    bool IsDefault = false;  // authored: this asset wants to be the default

    // The asset's own id; empty until `InitGUID` or authoring sets it.
    const std::string& GUID() const { return guid_; }
    void SetGUID(std::string value) { guid_ = std::move(value); }
    void InitGUID() {
        if (guid_.empty()) guid_ = Orvelle::Tools::NewRandomUuid();
    }

    // Every asset of class T, in load order, loaded on the first call. The pointers are valid for
    // the current call.
    static std::vector<T*> GetDatas();
    // The default asset of T, or nullptr when the resources hold none.
    static T* GetDefaultData();

  protected:
    static inline std::vector<platform::Ref<T>> datas;  // all loaded assets of T
    static inline bool datasLoaded = false;             // `datas` holds the load (possibly empty)
    static inline platform::Ref<T> defaultData;         // the chosen default

  private:
    GW_REFLECT_ACCESS;  // the asset's own id is authored as "GUID"

    static void RegisterReset() {
        static const bool registered = [] {
            platform::Engine::Get().AddResetHook([] {
                datas.clear();
                datasLoaded = false;
                defaultData = {};
            });
            return true;
        }();
        (void)registered;
    }

    std::string guid_;
};

template <class T>
std::vector<T*> ScriptableOverride<T>::GetDatas() {
    RegisterReset();
    if (!datasLoaded) {
        datasLoaded = true;
        const std::vector<T*> loaded = Orvelle::Tools::LoadCatalogueAssets<T>();
        datas.reserve(loaded.size());
        for (T* asset : loaded)
            datas.emplace_back(asset);
        for (T* asset : loaded) {
            asset->Init();
            if (asset->IsDefault) defaultData = platform::Ref<T>(asset);
        }
    }
    std::vector<T*> live;
    live.reserve(datas.size());
    for (const auto& asset : datas) {
        if (T* found = asset.Get()) live.push_back(found);
    }
    return live;
}

template <class T>
T* ScriptableOverride<T>::GetDefaultData() {
    RegisterReset();
    std::vector<T*> loaded;
    if (defaultData.IsNull()) loaded = GetDatas();
    if (defaultData.IsNull() && !loaded.empty()) {
        loaded.front()->IsDefault = true;
        defaultData = platform::Ref<T>(loaded.front());
    }
    return defaultData.Get();
}

}  // namespace Orvelle::Gloamward
