/*
 * Checks how a prompt that answers the back key with a list of calls shares one stack with
 * ordinary registers. Overlays go onto the stack held by Exit as they are created, so the corner
 * lies below the prompt opened after it. A scripted key press followed by one frame drives the
 * back key, and the tests then look at which objects are still active and how many entries the
 * stack holds.
 */
#include <gtest/gtest.h>

#include "platform/authoring/event_list.h"
#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "sceneflow/back_button_events.h"
#include "sceneflow/back_button_register.h"
#include "sceneflow/exit.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::BackButtonEvents;
using Orvelle::Tools::BackButtonRegister;
using Orvelle::Tools::Exit;
using platform::Engine;
using platform::SceneObject;

class BackButtonEventsTest : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::ResetDevice();
        platform::Input::Get().SetBackend(&keys_);
    }
    void TearDown() override {
        // The backend is a member of the fixture and dies with it, so the global input must let go
        // of it first.
        platform::Input::Get().SetBackend(nullptr);
        platform::ResetDevice();
    }

    void Press() {
        keys_.KeyPress(platform::KeyCode::Escape);
        Engine::Get().RunFrame();
    }

    // A corner (hidden by its register) and a prompt over it that hides itself when resolved.
    void OpenBoth() {
        corner_ = &SceneObject::Create("Corner");
        corner_->AddComponent<BackButtonRegister>().toRegister.emplace_back(corner_);
        prompt_ = &SceneObject::Create("Prompt");
        // Describes the call SetActive(false), which the prompt makes on itself by name when it is
        // resolved.
        platform::EventArg hide;
        hide.kind = platform::ArgKind::Bool;
        hide.boolValue = false;
        prompt_->AddComponent<BackButtonEvents>().onResolve.Add(prompt_, "SetActive", hide);
    }

    platform::ScriptedInputBackend keys_;
    SceneObject* corner_ = nullptr;
    SceneObject* prompt_ = nullptr;
};

TEST_F(BackButtonEventsTest, TheBackKeyRunsTheCallsAndThenReachesWhatLiesBelow) {
    OpenBoth();
    // Each press closes one overlay: the first runs the prompt's call and leaves the corner open,
    // the second hides the corner. Neither finds the stack empty, so no quit is requested.
    Press();
    EXPECT_FALSE(prompt_->ActiveSelf());
    EXPECT_TRUE(corner_->ActiveSelf());
    Press();
    EXPECT_FALSE(corner_->ActiveSelf());
    EXPECT_FALSE(platform::GetDevice().QuitRequested());
}

TEST_F(BackButtonEventsTest, APromptClosedByItsOwnButtonsTakesNoBackPress) {
    OpenBoth();
    prompt_->SetActive(false);  // its own "later" button, say
    // Hidden while on top, the prompt left the stack, so the single entry is the corner and the
    // next press goes straight to it.
    EXPECT_EQ(Exit::Instance()->toInterract.size(), 1u);
    Press();
    EXPECT_FALSE(corner_->ActiveSelf());

    // Hidden while something else is on top, it keeps its place there.
    OpenBoth();
    SceneObject& over = SceneObject::Create("Over");
    over.AddComponent<BackButtonRegister>().toRegister.emplace_back(&over);
    prompt_->SetActive(false);
    // The earlier press had emptied the stack, so the three are the new corner, the prompt and the
    // overlay above it.
    EXPECT_EQ(Exit::Instance()->toInterract.size(), 3u);
}

TEST_F(BackButtonEventsTest, HidingWithoutAStackMakesNone) {
    SceneObject& prompt = SceneObject::Create("Prompt");
    prompt.AddComponent<BackButtonEvents>();
    // Adding the component made an Exit, so it is removed first. The lookups use FindObjectOfType
    // because Instance() would make a new one and spoil the check.
    platform::DestroyImmediate(platform::FindObjectOfType<Exit>());
    prompt.SetActive(false);
    EXPECT_EQ(platform::FindObjectOfType<Exit>(), nullptr);
}

}  // namespace
