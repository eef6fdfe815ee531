#pragma once
// The menu and its parents' corner, driven as a grown-up reaches it: the parents' button, the
// parental gate answered from the question on screen, and the back key.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game_driver.h"
#include "gate/parental_check_manager.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "platform/input/key_code.h"
#include "platform/ui/text.h"

namespace e2e {

using Orvelle::Tools::ParentalCheckManager;
using platform::SceneObject;

inline SceneObject* FindBelow(SceneObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* found = FindBelow(object.Child(i), name)) return found;
    }
    return nullptr;
}

inline const std::string& TextOf(SceneObject& object) { return object.GetComponent<platform::Text>()->text; }

// The menu and its corner, headless, in one language, with the preferences in a folder of the
// test's own.
class CornerDriver : public e2e::GameDriver {
  protected:
    // Headless unless `startsOpener`: then opening a URL starts the desktop's opener found on PATH.
    void Configure(const char* language, bool startsOpener = false) {
        platform::DeviceSetup setup;
        setup.language = platform::ParseLanguageCode(language);
        ASSERT_TRUE(setup.language);
        setup.headless = !startsOpener;
        setup.offline = true;
        platform::GetDevice().Configure(setup);
        dataDir_ = std::filesystem::path(testing::TempDir()) /
                   ("gloamward_corner_" + std::string(language) + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::GetPreferencesStore() = platform::PreferencesStore(dataDir_);
    }
    void TearDown() override {
        platform::Resources::Clear();
        platform::ResetDevice();
        platform::GetPreferencesStore() = platform::PreferencesStore{};
        std::filesystem::remove_all(dataDir_);
    }

    // Loads the menu and opens its corner through the gate.
    void OpenTheCorner() {
        ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
        ASSERT_TRUE(SettleAfterLoad());
        Frames(2);  // laid out
        corner_ = Find("Parents Corner");
        ASSERT_NE(corner_, nullptr);
        ASSERT_NO_FATAL_FAILURE(AskForTheCorner());
        ASSERT_NO_FATAL_FAILURE(Answer(true));
        ASSERT_TRUE(RunUntil([this] { return corner_->ActiveInHierarchy(); }, 5));
        Frames(3);  // the choices' row takes its width a frame after showing
    }

    void Back() {
        fingers.KeyPress(platform::KeyCode::Escape);
        Frame();
        Frame();
    }

    // The gate's panel, shown while a request is open.
    static SceneObject& GatePanel() { return ParentalCheckManager::Instance()->GetSceneObject().Child(0); }

    // Taps the answer button that shows the question's result, or one that does not.
    void Answer(bool right) {
        ASSERT_TRUE(GatePanel().ActiveInHierarchy());
        // A grown-up reads the question first: a tap in its first moment answers nothing.
        Frames(static_cast<int>(ParentalCheckManager::kSettleSeconds * 60) + 1);
        SceneObject* question = FindBelow(GatePanel(), "Question");
        ASSERT_NE(question, nullptr);
        int a = 0, b = 0;
        char op = 0;
        ASSERT_EQ(std::sscanf(TextOf(*question).c_str(), "%d %c %d", &a, &op, &b), 3) << TextOf(*question);
        const int result = op == '+' ? a + b : op == '-' ? a - b : a * b;
        SceneObject* choices = FindBelow(GatePanel(), "Choices");
        ASSERT_NE(choices, nullptr);
        for (size_t i = 0; i < choices->ChildCount(); ++i) {
            SceneObject& button = choices->Child(i);
            const bool shows = TextOf(*FindBelow(button, "Label")) == std::to_string(result);
            if (shows == right) {
                ASSERT_NO_FATAL_FAILURE(TapUi(button));
                return;
            }
        }
        FAIL() << "no answer button " << (right ? "shows " : "differs from ") << result;
    }

    // Taps the parents' button of the menu and waits for the gate.
    void AskForTheCorner() {
        SceneObject* parents = Find("Parents");
        ASSERT_NE(parents, nullptr);
        ASSERT_NO_FATAL_FAILURE(TapUi(*parents));
        ASSERT_TRUE(RunUntil([] { return GatePanel().ActiveInHierarchy(); }, 10));
        Frame();  // laid out and drawn
    }

    SceneObject& Part(std::string_view name) {
        SceneObject* found = FindBelow(*corner_, name);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? *found : *corner_;
    }

    std::filesystem::path dataDir_;
    SceneObject* corner_ = nullptr;
};

}  // namespace e2e
