/*
 * Runs frames on the engine with services that write their label into the shared hook log, then
 * compares the log with the expected order. The first test checks where each step's services fall
 * among a component's own hooks. The parameterized test lets one service change the service list
 * from inside its own step and runs two frames, to show what the change does at once and what it
 * does later. The log is cleared before each test and between those two frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_service.h"
#include "platform/core/scene_object.h"
#include "probe_component.h"
#include "world_test.h"

using platform::Engine;
using platform::FrameStep;
using platform::SceneObject;
using test::HookLog;

namespace {

// A service that logs its label and then does what a test asks of it.
struct LoggingService : platform::FrameService {
    explicit LoggingService(std::string label) : label(std::move(label)) {}
    void RunStep() override {
        HookLog().push_back(label);
        // Services without an action leave this empty, and calling an empty std::function throws.
        if (then) then();
    }
    std::string label;
    std::function<void()> then;
};

class FrameServices : public test::WorldTest {
  protected:
    void SetUp() override { HookLog().clear(); }
};

TEST_F(FrameServices, EachStepRunsItsServicesAtItsPlaceInTheFrame) {
    LoggingService drawing("draw"), audio("audio"), animation("anim"), ui("ui"), outside("outside");
    // Registered out of order on purpose: the step decides, not the registration.
    Engine::Get().AddService(FrameStep::Drawing, drawing);
    // The order of registration is drawing, audio, animation, UI, outside world; the expected log
    // has the outside world first and drawing last.
    Engine::Get().AddService(FrameStep::Audio, audio);
    Engine::Get().AddService(FrameStep::Animation, animation);
    Engine::Get().AddService(FrameStep::UiEvents, ui);
    Engine::Get().AddService(FrameStep::OutsideWorld, outside);
    SceneObject::Create("thing").AddComponent<test::Probe>("p");
    // AddComponent has already logged the creation hooks; clearing leaves just what the frame
    // itself logs.
    HookLog().clear();
    Engine::Get().RunFrame();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"outside", "ui", "p.first", "p.frame", "anim", "p.after",
                                                   "audio", "draw"}));
}

// What a service does to the list of services while it runs.
struct ServiceCase {
    const char* name;
    // Runs inside self's RunStep, while the engine is walking the Drawing services.
    std::function<void(LoggingService& self, LoggingService& next, LoggingService& added)> act;
    std::vector<std::string> firstFrame;
    std::vector<std::string> secondFrame;
};

class ServiceChangesTheList : public FrameServices, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceChangesTheList, TheWalkGoesOnSafely) {
    LoggingService self("self"), next("next"), added("added");
    Engine::Get().AddService(FrameStep::Drawing, self);
    Engine::Get().AddService(FrameStep::Drawing, next);
    // The action runs in the first frame only, so the second frame shows its lasting effect and
    // not a repeat of it.
    bool done = false;
    self.then = [&] {
        if (!done) GetParam().act(self, next, added);
        done = true;
    };
    Engine::Get().RunFrame();
    EXPECT_EQ(HookLog(), GetParam().firstFrame);
    HookLog().clear();
    Engine::Get().RunFrame();
    EXPECT_EQ(HookLog(), GetParam().secondFrame);
    Engine::Get().RemoveService(added);  // the services die at the end of the test
}

// A removal counts at once: when self removes next, the first frame logs self alone. An addition
// waits: added first runs in the second frame. Adding a service that is already registered moves
// it instead of doubling it, so self runs once per frame and comes after next from the second
// frame on.
const ServiceCase kServiceCases[] = {
    {"RemovesItself",
     [](auto& self, auto&, auto&) { Engine::Get().RemoveService(self); },
     {"self", "next"},
     {"next"}},
    {"RemovesTheNext",
     [](auto&, auto& next, auto&) { Engine::Get().RemoveService(next); },
     {"self"},
     {"self"}},
    {"AddsOneThatStartsNextFrame",
     [](auto&, auto&, auto& added) { Engine::Get().AddService(FrameStep::Drawing, added); },
     {"self", "next"},
     {"self", "next", "added"}},
    {"ReRegistersItselfToTheEnd",
     [](auto& self, auto&, auto&) { Engine::Get().AddService(FrameStep::Drawing, self); },
     {"self", "next"},
     {"next", "self"}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceChangesTheList, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
