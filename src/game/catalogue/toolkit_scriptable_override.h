#pragma once
// `ScriptableOverride<T>`, toolkit copy: the default-data mechanism for the toolkit's catalogue
// classes (`GUIDData`, `GameStatesDatabase`, ...). Every asset of class T in the built-in
// resources is loaded once (through `ScriptableOverrideBase`); one of them is the default that the
// rest of the system reads.
//
// Default choice: the FIRST asset, in load order, that is marked `IsDefault`; the mark is cleared
// in memory on every later asset that has it, so exactly one stays marked. With none marked, the
// first asset becomes the default and is marked. (The game's copy keeps the LAST marked asset.)
// A held default whose mark has since been cleared is dropped and chosen again.

#include <string>
#include <vector>

#include "game/catalogue/random_uuid.h"
#include "game/catalogue/scriptable_override_base.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"

namespace Orvelle::Tools {

template <class T>
class ScriptableOverride : public ScriptableOverrideBase {
  public:
    bool IsDefault = false;  // authored: this asset wants to be the default
    std::string id;          // authored; nothing reads it

    // The asset's own id; empty until `InitGUID` or authoring sets it.
    const std::string& GUID() const { return guid_; }
    void SetGUID(std::string value) { guid_ = std::move(value); }
    void InitGUID() {
        if (guid_.empty()) guid_ = NewRandomUuid();
    }

    // Every asset of class T, in load order. The pointers are valid for the current call.
    static std::vector<T*> GetDatas();
    // The default asset of T, or nullptr when the resources hold none.
    static T* GetDefaultData();

  protected:
    static inline platform::Ref<T> defaultData;  // the chosen default, one per class T

  private:
    GW_REFLECT_ACCESS;  // the asset's own id is authored as "GUID"

    std::string guid_;
};

template <class T>
std::vector<T*> ScriptableOverride<T>::GetDatas() {
    const AssetList& stored = GetDatasOf<T>();
    std::vector<T*> datas;
    datas.reserve(stored.size());
    for (const auto& asset : stored) {
        if (auto* live = asset.Get()) datas.push_back(static_cast<T*>(live));
    }
    return datas;
}

template <class T>
T* ScriptableOverride<T>::GetDefaultData() {
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook([] { defaultData = {}; });
        return true;
    }();
    (void)registered;

    T* held = defaultData.Get();
    if (held != nullptr && !held->IsDefault) held = nullptr;
    if (held == nullptr) {
        const std::vector<T*> datas = GetDatas();
        for (T* asset : datas) {
            if (!asset->IsDefault) continue;
            if (held == nullptr) {
                held = asset;
            } else {
                asset->IsDefault = false;
            }
        }
        if (held == nullptr && !datas.empty()) {
            held = datas.front();
            held->IsDefault = true;
        }
        defaultData = platform::Ref<T>(held);
    }
    return held;
}

}  // namespace Orvelle::Tools
