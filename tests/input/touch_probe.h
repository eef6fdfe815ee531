#pragma once
// A touchable component that records what the touch event manager sends it, for the input tests.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/touch_event_manager.h"
#include "input/touchable.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace test {

class TouchProbe : public platform::Component,
                   public Orvelle::Tools::ITouchable,
                   public Orvelle::Tools::ITouchableAndRelease,
                   public Orvelle::Tools::IDragable {
  public:
    using PointerData = Orvelle::Tools::PointerData;

    TouchProbe(std::string label, std::vector<std::string>* log) : label_(std::move(label)), log_(log) {}

    // Like a touch relay: the first release record ends the subscription.
    bool unsubscribeOnRelease = false;
    bool throwOnRelease = false;
    bool throwOnDrag = false;
    bool throwOnPress = false;
    platform::Ref<Orvelle::Tools::TouchEventManager> manager;
    PointerData lastPress;
    // Game code run after recording each kind of event (it may destroy anything).
    std::function<void()> afterPress, afterRelease, afterDrag;

    int32_t IdInterraction() const override { return lastId_; }
    bool Enabled() const override { return touchEnabled_; }
    void SetEnabled(bool enabled) override { touchEnabled_ = enabled; }

    void OnPress(PointerData& pe) override {
        lastId_ = pe.IdPointer();
        lastPress = pe;
        Record("press", pe);
        if (throwOnPress) throw std::runtime_error("press failed");
        Run(afterPress);
    }
    void OnRelease(PointerData& pe) override {
        // Through a handle, not Instance(): during the manager's own teardown Instance() would
        // make a new manager.
        if (auto* m = manager.Get(); unsubscribeOnRelease && m != nullptr) {
            m->OnRelease.Remove(Orvelle::Tools::ReleaseHandler(*this));
        }
        Record(pe.Type() == PointerData::TypeEvent::Cancel ? "cancel" : "release", pe);
        if (throwOnRelease) throw std::runtime_error("release failed");
        Run(afterRelease);
    }
    void OnDrag(PointerData& pe) override {
        Record(pe.Type() == PointerData::TypeEvent::Drag ? "drag" : "stay", pe);
        if (throwOnDrag) throw std::runtime_error("drag failed");
        Run(afterDrag);
    }

  private:
    static void Run(const std::function<void()>& action) {
        if (!action) return;
        const std::function<void()> copy = action;  // the action may destroy this probe
        copy();
    }
    void Record(const char* what, const PointerData& pe) {
        log_->push_back(label_ + "." + what + "#" + std::to_string(pe.IdPointer()));
    }

    std::string label_;
    std::vector<std::string>* log_;
    bool touchEnabled_ = true;
    int32_t lastId_ = 0;
};

// Only a press: nothing to subscribe.
class PressProbe : public platform::Component, public Orvelle::Tools::ITouchable {
  public:
    int presses = 0;
    int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    void OnPress(Orvelle::Tools::PointerData&) override { ++presses; }
};

}  // namespace test
