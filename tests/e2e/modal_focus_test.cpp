// The focus ring while the menu's modal panels are open: the parental gate, then the parents'
// corner over the menu. Keys reach only the open panel's own buttons, never the menu behind it,
// and the ring comes back to the menu when the corner closes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "corner_driver.h"
#include "keyboard_access.h"

namespace {

using platform::KeyCode;
using platform::SceneObject;

class ModalFocus : public e2e::CornerDriver {
  protected:
    void SetUp() override {
        Configure("en");
        access.emplace();
        access->Install(nullptr);
    }

    const SceneObject* Focused() {
        const platform::Component* focused = access->Ring().Focused();
        return focused != nullptr ? &focused->GetSceneObject() : nullptr;
    }
    static bool Below(const SceneObject* object, const SceneObject& panel) {
        for (; object != nullptr; object = object->Parent()) {
            if (object == &panel) return true;
        }
        return false;
    }
    // Presses `key` twelve times (more than any panel has targets); whether the ring stood inside
    // `panel` every time. A failure names where it stood instead.
    bool StaysIn(const SceneObject& panel, KeyCode key) {
        for (int i = 0; i < 12; ++i) {
            fingers.KeyPress(key);
            Frame();
            if (!Below(Focused(), panel)) {
                ADD_FAILURE() << "the ring stood on "
                              << (Focused() != nullptr ? Focused()->Name() : "nothing") << " outside "
                              << panel.Name();
                return false;
            }
        }
        return true;
    }

    std::optional<gloamward::app::KeyboardAccess> access;
};

TEST_F(ModalFocus, OnlyTheOpenPanelsButtonsTakeFocusAndTheMenuComesBackWhenTheCornerCloses) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);
    corner_ = Find("Parents Corner");
    ASSERT_NE(corner_, nullptr);
    ASSERT_NO_FATAL_FAILURE(AskForTheCorner());
    EXPECT_TRUE(StaysIn(GatePanel().Parent() != nullptr ? *GatePanel().Parent() : GatePanel(), KeyCode::Tab));
    ASSERT_NO_FATAL_FAILURE(Answer(true));
    ASSERT_TRUE(RunUntil([this] { return corner_->ActiveInHierarchy(); }, 5));
    Frames(3);

    EXPECT_TRUE(StaysIn(*corner_, KeyCode::Tab));
    EXPECT_TRUE(StaysIn(*corner_, KeyCode::Right));
    EXPECT_TRUE(StaysIn(*corner_, KeyCode::Left));

    Back();
    ASSERT_TRUE(RunUntil([this] { return !corner_->ActiveInHierarchy(); }, 30));
    Frames(30);
    const SceneObject* play = Find("Play");
    ASSERT_NE(play, nullptr);
    bool reached = false;
    for (int i = 0; i < 12 && !reached; ++i) {
        fingers.KeyPress(KeyCode::Tab);
        Frame();
        reached = Focused() == play;
    }
    EXPECT_TRUE(reached) << "the menu takes focus again once the corner is closed";
}

}  // namespace
