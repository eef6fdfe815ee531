#pragma once
// `Singleton<T>`: one instance of a plain class, made on first use with its parameterless
// constructor. `Init` is called on every read of `Instance()` (the base's is empty); classes that
// override it make it idempotent. No instance is made once the app quits or while the world
// resets (Engine::IsShuttingDown): `Instance()` then answers nullptr, and the log says so once.

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Orvelle::Tools {

// Says once per `reported` flag that no `type` is made while the app shuts down. Shared by the
// three single-instance bases; each closed type keeps its own flag, cleared by a world reset.
inline void ReportNotMade(const std::type_info& type, bool& reported) {
    if (reported) return;
    reported = true;
    platform::log::Warning("No " + platform::CppClassName(type) +
                           " is made while the app quits or the world resets; callers get none");
}

template <class T>
class Singleton {
  public:
    virtual ~Singleton() = default;

    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        static const bool registered = [] {
            // Class-wide state goes with a world reset, so that every test starts afresh.
            platform::Engine::Get().AddResetHook([] {
                _instance.reset();
                refusalReported = false;
            });
            return true;
        }();
        (void)registered;
        if (!_instance) {
            if (platform::Engine::Get().IsShuttingDown()) {
                ReportNotMade(typeid(T), refusalReported);
                return nullptr;
            }
            _instance = std::make_unique<T>();
        }
        static_cast<Singleton*>(_instance.get())->Init();
        return _instance.get();
    }

  protected:
    Singleton() = default;
    virtual void Init() {}

    static inline std::unique_ptr<T> _instance;
    static inline std::recursive_mutex _lock;

  private:
    static inline bool refusalReported = false;
};

}  // namespace Orvelle::Tools
