#pragma once
// `ScriptableSingleton<T>`: one data asset of class T, loaded from the built-in resources at the
// path that is T's simple class name (its registered name without namespace), or made empty in
// memory when there is none. Hooks: `Load` on a loaded asset, `Create` on a made one, then `Init`
// on either, once, when it is first claimed. A claimed asset that is destroyed (the resource cache
// cleared) is claimed afresh on the next read. None is loaded or made once the app quits or
// while the world resets (Engine::IsShuttingDown): `Instance()` then answers nullptr, and the log
// says so once.

#include <memory>
#include <mutex>
#include <string>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/reflection.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "runtime/singleton.h"

namespace Orvelle::Tools {

template <class T>
class ScriptableSingleton : public platform::DataAsset {
  public:
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        static const bool registered = [] {
            platform::Engine::Get().AddResetHook([] {
                _instance = {};
                made_.reset();
                refusalReported = false;
            });
            return true;
        }();
        (void)registered;
        if (T* live = _instance.Get()) return live;
        if (platform::Engine::Get().IsShuttingDown()) {
            ReportNotMade(typeid(T), refusalReported);
            return nullptr;
        }
        T* asset = platform::Resources::Load<T>(SimpleName());
        if (asset != nullptr) {
            _instance = platform::Ref<T>(asset);
            static_cast<ScriptableSingleton*>(asset)->Load();
        } else {
            made_ = std::make_unique<T>();
            asset = made_.get();
            _instance = platform::Ref<T>(asset);
            static_cast<ScriptableSingleton*>(asset)->Create();
        }
        static_cast<ScriptableSingleton*>(asset)->Init();
        return _instance.Get();
    }

    // The resource path the asset is loaded from: the class name without its namespace.
    static std::string SimpleName() {
        const std::string& full = platform::TypeRegistry::Of<T>().Name();
        const size_t dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }

  protected:
    ScriptableSingleton() = default;
    virtual void Init() {}
    virtual void Create() {}
    virtual void Load() {}

    static inline platform::Ref<T> _instance;
    static inline std::recursive_mutex _lock;

  private:
    static inline std::unique_ptr<T> made_;  // the in-memory asset when none was authored
    static inline bool refusalReported = false;
};

}  // namespace Orvelle::Tools
