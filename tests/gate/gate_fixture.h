#pragma once
// A world with the shipped parental gate (the template "ParentalGate": a canvas whose panel holds
// the question, four answer buttons and a cancel button) and a headless device, which opens no
// URL but records each one it is asked to open: the machine has no desktop to open them in.
// Buttons are pressed with Button::Click, as a tap on them does, or tapped through the real input
// path with a finger of `keys_`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gate/parental_check_manager.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "world_test.h"

namespace gate_test {

using Orvelle::Tools::ParentalCheckManager;

class GateTest : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::ResetDevice();
        platform::GetPreferencesStore() = platform::PreferencesStore{};
        platform::DeviceSetup setup;
        setup.productName = "Gloamward";
        setup.headless = true;
        platform::GetDevice().Configure(setup, {});
        platform::Input::Get().SetBackend(&keys_);
    }
    void TearDown() override {
        platform::ResetDevice();
        platform::GetPreferencesStore() = platform::PreferencesStore{};
        platform::Resources::Clear();
    }

    // A copy of the shipped gate in the active scene.
    ParentalCheckManager& MakeGate() {
        const auto* made = platform::Resources::Load<platform::ObjectTemplate>("ParentalGate");
        EXPECT_NE(made, nullptr);
        platform::SceneObject& object = made->Instantiate();
        auto* gate = object.GetComponent<ParentalCheckManager>();
        EXPECT_NE(gate, nullptr);
        return *gate;
    }
    static platform::SceneObject& Panel(ParentalCheckManager& gate) { return gate.GetSceneObject().Child(0); }
    static platform::SceneObject& Box(ParentalCheckManager& gate) { return Panel(gate).Child(0); }
    static platform::SceneObject& Find(platform::SceneObject& from, const std::string& name) {
        for (size_t i = 0; i < from.ChildCount(); ++i) {
            if (from.Child(i).Name() == name) return from.Child(i);
        }
        ADD_FAILURE() << "no " << name << " under " << from.Path();
        return from;
    }
    static platform::Button& AnswerButton(ParentalCheckManager& gate, int index) {
        return *Find(Find(Box(gate), "Choices"), "Answer " + std::to_string(index))
                    .GetComponent<platform::Button>();
    }
    static std::string AnswerLabel(ParentalCheckManager& gate, int index) {
        return AnswerButton(gate, index).GetSceneObject().Child(0).GetComponent<platform::Text>()->text;
    }
    static std::string QuestionText(ParentalCheckManager& gate) {
        return Find(Box(gate), "Question").GetComponent<platform::Text>()->text;
    }
    static platform::Button& CancelButton(ParentalCheckManager& gate) {
        return *Find(Box(gate), "Cancel").GetComponent<platform::Button>();
    }
    // The right and a wrong answer's index of the open request.
    static int Right(const ParentalCheckManager& gate) { return gate.IdGoodAnswers(); }
    static int Wrong(const ParentalCheckManager& gate) { return (gate.IdGoodAnswers() + 1) % 4; }

    // Lets `seconds` of game time go by in one frame (a wrong answer's wait, say).
    static void PassTime(float seconds) {
        platform::GameClock& clock = platform::Engine::Get().Clock();
        clock.SetFixedStep(seconds);
        platform::Engine::Get().RunFrame();
        clock.SetFixedStep(platform::GameClock::kDefaultStep);
    }
    // The middle of a UI element on the screen, as laid out in the last frame.
    static platform::Vector2 Middle(const platform::SceneObject& element) {
        const platform::PixelRect& box = element.GetComponent<platform::AnchoredRect>()->ScreenRect();
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    // A finger down at `at` in one frame and up in the next.
    void Tap(platform::Vector2 at, int32_t finger = 0) {
        keys_.TouchBegin(finger, at);
        platform::Engine::Get().RunFrame();
        keys_.TouchEnd(finger);
        platform::Engine::Get().RunFrame();
    }

    static size_t Opened() { return platform::GetDevice().OpenedUrls().size(); }
    static std::string LastOpened() {
        const auto urls = platform::GetDevice().OpenedUrls();
        return urls.empty() ? std::string() : urls.back();
    }

    platform::ScriptedInputBackend keys_;
};

}  // namespace gate_test
