/*
 * Checks a registry of screen rectangles: which points and pointers count as over one, and what an
 * id is worth once its rectangle is removed. The fixture gives the input singleton a scripted
 * backend, so touches and mouse moves are queued by hand and a run frame comes before the pointer
 * lookups.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/ui/ui_hit_registry.h"
#include "world_test.h"

using platform::Engine;
using platform::Input;
using platform::ScreenRect;
using platform::UiHitRegistry;

namespace {

class UiHits : public test::WorldTest {
  protected:
    // The backend is passed by address, so it is a member that lives as long as the test body.
    void SetUp() override { Input::Get().SetBackend(&backend); }
    platform::ScriptedInputBackend backend;
    UiHitRegistry& ui = UiHitRegistry::Current();
};

TEST_F(UiHits, RectanglesCanBeRegisteredMovedAndRemoved) {
    const auto id = ui.Register(ScreenRect{100, 100, 50, 20});
    ASSERT_NE(id, 0u);
    // The rectangle spans y 100 to 120, so 120 is still inside and 121 is out.
    EXPECT_TRUE(ui.IsPointOverElement({100, 120})) << "edges count";
    EXPECT_FALSE(ui.IsPointOverElement({100, 121}));
    EXPECT_TRUE(ui.Update(id, ScreenRect{0, 0, 10, 10}));
    EXPECT_FALSE(ui.IsPointOverElement({120, 110}));
    EXPECT_TRUE(ui.IsPointOverElement({5, 5}));
    EXPECT_TRUE(ui.Unregister(id));
    EXPECT_FALSE(ui.Unregister(id));
    // An update through a removed id must fail without bringing the rectangle back.
    EXPECT_FALSE(ui.Update(id, ScreenRect{}));
    EXPECT_FALSE(ui.IsPointOverElement({5, 5}));
}

TEST_F(UiHits, BadRectanglesAreRefusedWithTheirValues) {
    platform::log::Capture capture;
    // 0 is the id that stands for a refusal.
    EXPECT_EQ(ui.Register(ScreenRect{0, 0, -5, 10}), 0u);
    EXPECT_TRUE(capture.Contains("width -5"));
    EXPECT_EQ(ui.Count(), 0u);
}

TEST_F(UiHits, PointersAreLookedUpByFingerIdOrAsTheMouse) {
    ui.Register(ScreenRect{0, 0, 100, 100});
    backend.TouchBegin(1, {50, 50});
    backend.TouchBegin(2, {500, 500});
    backend.MouseMove({10, 10});
    Engine::Get().RunFrame();
    EXPECT_TRUE(ui.IsPointerOverElement(1));
    EXPECT_FALSE(ui.IsPointerOverElement(2));
    EXPECT_FALSE(ui.IsPointerOverElement(7)) << "no such finger";
    EXPECT_TRUE(ui.IsPointerOverElement(-1));
    Engine::Get().Reset();
    EXPECT_EQ(ui.Count(), 0u) << "a world reset empties the registry";
}

}  // namespace
