#pragma once
// `Singleton<T>`: one instance of a plain class, made on first use with its parameterless
// constructor. `Init` is called on every read of `Instance()` (the base's is empty); classes that
// override it make it idempotent.

#include <memory>
#include <mutex>

#include "platform/core/engine.h"

namespace Orvelle::Tools {

template <class T>
class Singleton {
  public:
    virtual ~Singleton() = default;

    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        static const bool registered = [] {
            // Class-wide state goes with a world reset, so that every test starts afresh.
            platform::Engine::Get().AddResetHook([] { _instance.reset(); });
            return true;
        }();
        (void)registered;
        if (!_instance) _instance = std::make_unique<T>();
        if (_instance) static_cast<Singleton*>(_instance.get())->Init();
        return _instance.get();
    }

  protected:
    Singleton() = default;
    virtual void Init() {}

    static inline std::unique_ptr<T> _instance;
    static inline std::recursive_mutex _lock;
};

}  // namespace Orvelle::Tools
