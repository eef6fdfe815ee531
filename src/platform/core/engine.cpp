#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

Engine::Engine() {
    components_.reserve(1024);
    frameHooks_.reserve(1024);
    afterHooks_.reserve(1024);
    firstFrame_.reserve(256);
    destroyQueue_.reserve(256);
    released_.reserve(256);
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

void Engine::RegisterComponent(Component& component) {
    components_.emplace_back(&component);
    component.frameEntry_ = static_cast<uint32_t>(frameHooks_.size());
    frameHooks_.push_back(HookEntry{&component, Ref<Component>(&component)});
    component.afterEntry_ = static_cast<uint32_t>(afterHooks_.size());
    afterHooks_.push_back(HookEntry{&component, Ref<Component>(&component)});
}

void Engine::QueueFirstFrame(Component& component) { firstFrame_.emplace_back(&component); }

void Engine::SyncFrameHooks(Component& c) {
    const bool runs = c.started_ && c.enabledActive_ && c.IsLive();
    if (c.frameEntry_ != Component::kNoEntry) frameHooks_[c.frameEntry_].runs = runs;
    if (c.afterEntry_ != Component::kNoEntry) afterHooks_[c.afterEntry_].runs = runs;
    if (!c.IsLive()) {
        componentsHaveGaps_ = true;
        hookListsHaveGaps_ = true;
    }
}

// Calls `Hook` on every entry that runs now. A component whose call landed in Component's own
// empty version does not override the hook and leaves the list.
template <auto Hook, auto Inherits, auto Entry>
void Engine::RunHookList(std::vector<HookEntry>& list, std::string_view name) {
    // Entries appended during the walk belong to components that have not started: they do not
    // run yet. The length is re-read all the same, and no reference into the list is held.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].runs) continue;
        Component* c = list[i].object;
        assert(list[i].handle.Get() == c && "a running entry names its live component");
        ComponentLifecycle::Guarded(*c, name, [c] { (c->*Hook)(); });
        if (list[i].overrides || (c = list[i].handle.Get()) == nullptr) continue;
        if (c->*Inherits) {
            list[i] = HookEntry{};
            c->*Entry = Component::kNoEntry;
            hookListsHaveGaps_ = true;
        } else {
            list[i].overrides = true;
        }
    }
}

void Engine::CompactHookList(std::vector<HookEntry>& list, uint32_t Component::*entry) {
    std::erase_if(list, [](const HookEntry& e) { return e.handle.IsNull(); });
    for (size_t i = 0; i < list.size(); ++i)
        list[i].object->*entry = static_cast<uint32_t>(i);
}

void Engine::EndWalk() {
    if (--walkDepth_ == 0 && (!released_.empty() || scenes_.HasUnloadedScenes())) ReleaseDestroyed();
}

void Engine::ReleaseDestroyed() {
    // Destructors are game code too: whatever they destroy is queued behind and freed in this pass.
    ++walkDepth_;
    for (size_t i = 0; i < released_.size(); ++i) {
        Object* object = Object::ResolveInMemory(released_[i]);
        if (object == nullptr) continue;  // already gone with its parent
        if (auto* so = dynamic_cast<SceneObject*>(object)) {
            // A detached root is owned by whoever made it; it only reads as destroyed.
            if (so->parent_ != nullptr || so->scene_ != nullptr) so->Detach().reset();
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    released_.clear();
    scenes_.ReleaseUnloadedScenes();
    --walkDepth_;
}

void Engine::RunFrame() {
    clock_.BeginFrame();

    routines_.SetInFrame(true);
    std::optional<LifecycleWalk> frameWalk(std::in_place);  // what the frame destroys goes after step 12

    // 1. the outside world
    RunServices(FrameStep::OutsideWorld);

    // 2. UI events
    RunServices(FrameStep::UiEvents);

    // 3. first-frame hooks; components enabled during this step start in it too.
    for (size_t i = 0; i < firstFrame_.size(); ++i) {
        Component* c = firstFrame_[i].Get();
        if (c == nullptr || c->started_ || !c->enabledActive_) continue;  // re-queued on its next enable
        c->started_ = true;
        SyncFrameHooks(*c);
        ComponentLifecycle::Guarded(*c, "OnFirstFrame", [c] { c->OnFirstFrame(); });
    }
    firstFrame_.clear();

    // 4. per-frame hooks, in creation order.
    RunHookList<&Component::OnFrame, &Component::inheritsOnFrame_, &Component::frameEntry_>(frameHooks_,
                                                                                            "OnFrame");

    // 5. routines waiting a frame, seconds or a condition
    routines_.ResumeFramePass();

    // 6. asynchronous scene loads that finished
    scenes_.ActivateFinishedLoads();

    // 7. animation
    RunServices(FrameStep::Animation);

    // 8. after-frame hooks
    RunHookList<&Component::OnAfterFrame, &Component::inheritsOnAfterFrame_, &Component::afterEntry_>(
        afterHooks_, "OnAfterFrame");

    // 9. audio
    RunServices(FrameStep::Audio);

    // 10. drawing
    RunServices(FrameStep::Drawing);

    // 11. end-of-frame routines
    routines_.ResumeEndOfFramePass();

    // 12. deferred destroys; destroys requested by destroy hooks run in the same flush. Then the
    // memory of everything destroyed this frame goes, and the lists close their gaps.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (Object* o = destroyQueue_[i].Get()) DestroyImmediate(o);
    }
    destroyQueue_.clear();
    frameWalk.reset();
    if (componentsHaveGaps_) {
        std::erase_if(components_, [](const Ref<Component>& c) { return c.IsNull(); });
        componentsHaveGaps_ = false;
    }
    if (hookListsHaveGaps_) {
        CompactHookList(frameHooks_, &Component::frameEntry_);
        CompactHookList(afterHooks_, &Component::afterEntry_);
        hookListsHaveGaps_ = false;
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
        const LifecycleWalk walk;  // the memory goes when the outermost walk ends
        ComponentLifecycle::TearDown(*so);
        released_.push_back(so->Id());
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c) != nullptr) {
            log::Error("A transform cannot be destroyed; destroy its scene object instead");
            return;
        }
        const LifecycleWalk walk;
        ComponentLifecycle::TearDown(*c);
        released_.push_back(c->Id());
        return;
    }
    object->DestroyObject();
}

void Engine::Quit() {
    quitRequested_ = true;  // first, so that OnQuit hooks make no new single instances
    if (!quitSent_) {
        quitSent_ = true;
        const LifecycleWalk walk;
        for (size_t i = 0; i < components_.size(); ++i) {
            if (Component* c = components_[i].Get())
                ComponentLifecycle::Guarded(*c, "OnQuit", [c] { c->OnQuit(); });
        }
    }
}

void Engine::Reset() {
    assert(walkDepth_ == 0 && "Engine::Reset from inside a frame or a hook");
    resetting_ = true;
    scenes_.Clear();
    routines_.Clear();
    components_.clear();
    frameHooks_.clear();
    afterHooks_.clear();
    firstFrame_.clear();
    destroyQueue_.clear();
    componentsHaveGaps_ = false;
    hookListsHaveGaps_ = false;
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
    resetting_ = false;
}

}  // namespace platform
