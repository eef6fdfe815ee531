#pragma once
// `MonoSingleton<T>`: the base of manager components that must exist once (the routine host, the
// touch event manager, the transition screen, the pools, ...). `Instance()` finds or makes the one
// instance; a second component of the type notices at its first frame that it is a duplicate.
//
// Hooks, in the order they matter:
//   Init    exactly once on the instance that is claimed: found or made by Instance(), or claiming
//           itself on its first frame. Subclasses build their state here.
//   Deinit  on a duplicate at its first frame (it never gets Init), and on every instance when it
//           is destroyed.
// Subclasses that override OnFirstFrame, OnDestroy or OnQuit call this base's version.
//
// Each closed type MonoSingleton<T> has its own claim, lock and quit flag.
//
// No instance is made once the app quits, nor while the world resets (Engine::IsShuttingDown):
// a hook that reads Instance() then, with no live instance left, gets nullptr, and the log says so
// once.

#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "runtime/singleton.h"

namespace Orvelle::Tools {

template <class T>
class MonoSingleton : public platform::Component {
  public:
    // The one live instance, found or made. Answers nullptr only once the app has begun to quit
    // (or the world to reset) and no live instance is left. An exception from Init reaches the
    // caller; the claim stays.
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        RegisterReset();
        if (T* live = _instance.Get()) return live;
        if (quit || platform::Engine::Get().IsShuttingDown()) {
            ReportNotMade(typeid(T), refusalReported);
            return nullptr;
        }
        T* found = platform::FindObjectOfType<T>();
        if (found == nullptr) {
            // Made outside the scene first, so that the claim is in place before the new
            // component's creation hooks run (they may read Instance themselves).
            auto object = platform::SceneObject::CreateDetached("[SINGLETON]");
            T& made = object->template AddComponent<T>();
            _instance = platform::Ref<T>(&made);
            object->SetName("[SINGLETON]" + FullName(made));
            platform::SceneObject::Adopt(std::move(object), platform::Engine::Get().Scenes().ActiveScene());
            found = _instance.Get();
            if (found == nullptr) return nullptr;  // its own creation hooks destroyed it
        } else {
            _instance = platform::Ref<T>(found);
        }
        static_cast<MonoSingleton*>(found)->Init();
        return _instance.Get();
    }

  protected:
    MonoSingleton() = default;

    void OnFirstFrame() override {
        RegisterReset();
        if (_instance.IsNull()) {
            _instance = platform::Ref<T>(static_cast<T*>(this));
            Init();
        }
        if (_instance.Get() != static_cast<T*>(this)) Deinit();
    }

    void OnQuit() override { quit = true; }

    void OnDestroy() override {
        Deinit();
        if (_instance.Id() == Id()) _instance = {};
    }

    virtual void Init() {}
    virtual void Deinit() {}

    // The claim as it stands, without finding or making anything.
    static T* Claimed() { return _instance.Get(); }

  private:
    static std::string FullName(const T& made) { return platform::ClassName(made); }

    static void RegisterReset() {
        static const bool registered = [] {
            platform::Engine::Get().AddResetHook([] {
                _instance = {};
                quit = false;
                refusalReported = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline platform::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool quit = false;
    static inline bool refusalReported = false;
};

}  // namespace Orvelle::Tools
