#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {

struct EngineAccess {
    static void First(Component& c) { c.OnFirstFrame(); }
    static void Frame(Component& c) { c.OnFrame(); }
    static void After(Component& c) { c.OnAfterFrame(); }
    static void Quit(Component& c) { c.OnQuit(); }
};

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

Engine::Engine() {
    components_.reserve(1024);
    firstFrame_.reserve(256);
    destroyQueue_.reserve(256);
    services_.reserve(16);
}

void Engine::AddService(FrameStep step, FrameService& service, ServiceLifetime lifetime) {
    RemoveService(service);
    services_.push_back(ServiceEntry{step, &service, lifetime});
}

void Engine::RemoveService(FrameService& service) {
    for (ServiceEntry& entry : services_) {
        if (entry.service == &service) {
            entry.service = nullptr;
            servicesHaveGaps_ = true;
        }
    }
}

void Engine::RunServices(FrameStep step) {
    // Services added during the walk (past `count`) wait for the next frame.
    const size_t count = services_.size();
    for (size_t i = 0; i < count; ++i) {
        if (services_[i].step != step) continue;
        if (FrameService* service = services_[i].service) service->RunStep();
    }
}

void Engine::RegisterComponent(Component& component) { components_.emplace_back(&component); }

void Engine::QueueFirstFrame(Component& component) { firstFrame_.emplace_back(&component); }

void Engine::RunFrame() {
    clock_.BeginFrame();

    routines_.SetInFrame(true);

    // 1. the outside world
    RunServices(FrameStep::OutsideWorld);

    // 2. UI events
    RunServices(FrameStep::UiEvents);

    // 3. first-frame hooks; components enabled during this step start in it too.
    for (size_t i = 0; i < firstFrame_.size(); ++i) {
        Component* c = firstFrame_[i].Get();
        if (c == nullptr || c->started_ || !c->enabledActive_) continue;  // re-queued on its next enable
        c->started_ = true;
        EngineAccess::First(*c);
    }
    firstFrame_.clear();

    // 4. per-frame hooks, in creation order. Components made during the walk are appended but
    // have not started, so they wait for the next frame.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].Get();
        if (c == nullptr) {
            componentsHaveGaps_ = true;
            continue;
        }
        if (c->started_ && c->enabledActive_) EngineAccess::Frame(*c);
    }

    // 5. routines waiting a frame, seconds or a condition
    routines_.ResumeFramePass();

    // 6. asynchronous scene loads that finished
    scenes_.ActivateFinishedLoads();

    // 7. animation
    RunServices(FrameStep::Animation);

    // 8. after-frame hooks
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].Get();
        if (c != nullptr && c->started_ && c->enabledActive_) EngineAccess::After(*c);
    }

    // 9. audio
    RunServices(FrameStep::Audio);

    // 10. drawing
    RunServices(FrameStep::Drawing);

    // 11. end-of-frame routines
    routines_.ResumeEndOfFramePass();

    // 12. deferred destroys; destroys requested by destroy hooks run in the same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (Object* o = destroyQueue_[i].Get()) DestroyImmediate(o);
    }
    destroyQueue_.clear();
    if (componentsHaveGaps_) {
        std::erase_if(components_, [](const Ref<Component>& c) { return c.IsNull(); });
        componentsHaveGaps_ = false;
    }
    if (servicesHaveGaps_) {
        std::erase_if(services_, [](const ServiceEntry& e) { return e.service == nullptr; });
        servicesHaveGaps_ = false;
    }

    // 13. the clock
    clock_.Advance();
    routines_.SetInFrame(false);
}

void Engine::Destroy(Object* object) {
    if (object == nullptr || !object->IsLive()) return;
    destroyQueue_.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsLive()) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        ComponentLifecycle::TearDown(*so);
        componentsHaveGaps_ = true;
        if (so->parent_ != nullptr || so->scene_ != nullptr) {
            so->Detach().reset();
        }
        // A detached root is owned by whoever made it; it now reads as destroyed.
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c) != nullptr) {
            log::Error("A transform cannot be destroyed; destroy its scene object instead");
            return;
        }
        ComponentLifecycle::TearDown(*c);
        componentsHaveGaps_ = true;
        auto& list = c->owner_->components_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        return;
    }
    object->DestroyObject();
}

void Engine::Quit() {
    if (!quitSent_) {
        quitSent_ = true;
        for (size_t i = 0; i < components_.size(); ++i) {
            if (Component* c = components_[i].Get()) EngineAccess::Quit(*c);
        }
    }
    quitRequested_ = true;
}

void Engine::Reset() {
    scenes_.Clear();
    routines_.Clear();
    components_.clear();
    firstFrame_.clear();
    destroyQueue_.clear();
    componentsHaveGaps_ = false;
    quitRequested_ = false;
    quitSent_ = false;
    clock_.RestoreDefaults();
    std::erase_if(services_, [](const ServiceEntry& e) {
        return e.service == nullptr || e.lifetime == ServiceLifetime::UntilReset;
    });
    servicesHaveGaps_ = false;
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i].service->OnWorldReset();
    for (auto& hook : resetHooks_)
        hook();
}

}  // namespace platform
