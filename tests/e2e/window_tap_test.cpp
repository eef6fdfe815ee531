// A tap on a real window lands on what is under it: the window opened at a size and aspect, a
// click made from outside by xdotool at the window point of a target, read through the window's
// input backend into platform::Input. A world collider is hit when the camera's ray through the
// pressed point meets it first and the UI holds nothing under the pointer; a UI button when its
// click listener ran, the other button's did not, and the UI answers that the pointer is over an
// element.
//
// Each row names a window size and a target: two world colliders and two buttons of a canvas that
// scales with the window, one pinned to its top-right corner and one to the middle of its bottom
// edge, so that a misplaced or misscaled rectangle misses.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_queries.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event_dispatcher.h"
#include "platform/ui/ui_renderer.h"
#include "platform/window/window.h"
#include "world_test.h"
#include "xvfb_display.h"

namespace {

using platform::Engine;
using platform::Input;
using platform::Vector2;
using platform::Vector3;

enum class Target { UpperLeftBox, LowerRightBox, CornerButton, BottomButton };

bool IsButton(Target target) { return target == Target::CornerButton || target == Target::BottomButton; }

const char* TargetName(Target target) {
    switch (target) {
        case Target::UpperLeftBox:
            return "UpperLeftBox";
        case Target::LowerRightBox:
            return "LowerRightBox";
        case Target::CornerButton:
            return "CornerButton";
        case Target::BottomButton:
            return "BottomButton";
    }
    return "";
}

struct Row {
    int width;
    int height;
    Target target;
};

std::string RowName(const Row& row) {
    return "Window" + std::to_string(row.width) + "x" + std::to_string(row.height) + TargetName(row.target);
}

class WindowTap : public test::WithSuiteDisplay<test::WorldTest>, public ::testing::WithParamInterface<Row> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_->Started()) << display_->Error();
        ASSERT_EQ(test::MissingTool("xdotool", "xdotool"), "");
        title_ = "gloamward tap " + RowName(GetParam());
        std::string error;
        window_ = platform::Window::Open({title_, GetParam().width, GetParam().height}, error);
        ASSERT_NE(window_, nullptr) << error;
        Input::Get().SetBackend(window_.get());
        renderer_.emplace(window_->Frame());
        ui_.emplace(*renderer_);
        ui_->Install();
    }
    void TearDown() override {
        Input::Get().SetBackend(nullptr);
        ui_.reset();
        renderer_.reset();
        window_.reset();
    }

    // The frame as the app runs it: the engine's frame, then the frame shown.
    void RunFrame() {
        Engine::Get().RunFrame();
        window_->Frame().EndFrame();
        window_->Present();
    }

    // Two boxes, 2 x 2 world units, that every size of the table shows whole: an orthographic
    // camera 10 units high, the boxes off centre on both axes so that a mirrored or misscaled
    // position lands on neither or on the other.
    void BuildTargets() {
        platform::SceneObject& eye = platform::SceneObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera_ = &eye.AddComponent<platform::Camera>();
        camera_->projection = platform::Camera::Projection::Orthographic;
        camera_->orthographicSize = 5;
        upperLeft_ = &MakeBox("UpperLeft", {-1.4f, 1.5f, 0});
        lowerRight_ = &MakeBox("LowerRight", {1.4f, -2.5f, 0});

        // Canvas units: 1280 x 720 scaled to the window (1 at 1280 x 720 and 720 x 1280, about
        // 0.92 at 1024 x 768), buttons kept clear of the boxes at every size of the table.
        platform::SceneObject& canvas = platform::SceneObject::Create("Canvas");
        canvas.AddComponent<platform::Canvas>();
        corner_ = &MakeButton(canvas, "Corner", {1, 0}, {-24, 24}, {160, 80}, cornerClicks_);
        bottom_ = &MakeButton(canvas, "Bottom", {0.5f, 1}, {0, -24}, {240, 72}, bottomClicks_);
    }

    // A button pinned by its pivot to the point `anchor` of the screen (fractions, y down).
    static platform::AnchoredRect& MakeButton(platform::SceneObject& canvas, const char* name, Vector2 anchor,
                                              Vector2 position, Vector2 size, int& clicks) {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        object.SetParent(&canvas, false);
        auto& rect = object.AddComponent<platform::AnchoredRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        object.AddComponent<platform::Image>().color = {0.95f, 0.7f, 0.25f, 1};
        object.AddComponent<platform::Button>().clickListeners.Add(
            platform::Delegate<void()>::From([&clicks] { ++clicks; }));
        return rect;
    }

    static platform::BoxCollider2D& MakeBox(const char* name, Vector3 position) {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto& box = object.AddComponent<platform::BoxCollider2D>();
        box.SetSize({2, 2});
        return box;
    }

    // Where to tap: inside the target, away from its centre. Frame pixels.
    Vector2 Aim(Target target) const {
        if (IsButton(target)) {
            const platform::PixelRect r = (target == Target::CornerButton ? corner_ : bottom_)->ScreenRect();
            return {r.x + r.width * 0.3f, r.y + r.height * 0.7f};
        }
        const platform::BoxCollider2D* box = target == Target::UpperLeftBox ? upperLeft_ : lowerRight_;
        const Vector3 spot = box->GetTransform().Position() + Vector3{0.6f, -0.6f, 0};
        return camera_->WorldToScreenPoint(spot).xy();
    }

    // Whether the press at `pressed` (frame pixels) reached `target`, and only it.
    ::testing::AssertionResult HitTarget(Target target, Vector2 pressed) const {
        const bool overUi = platform::UiEventDispatcher::Get().IsPointerOverElement(-1);
        if (IsButton(target)) {
            const int wanted = target == Target::CornerButton ? cornerClicks_ : bottomClicks_;
            const int other = target == Target::CornerButton ? bottomClicks_ : cornerClicks_;
            if (wanted == 1 && other == 0 && overUi) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "the press at " << pressed.x << ", " << pressed.y << " clicked " << wanted
                   << " times, the other button " << other
                   << (overUi ? " times" : " times, and it was over no element");
        }
        if (overUi || cornerClicks_ + bottomClicks_ > 0)
            return ::testing::AssertionFailure()
                   << "the press at " << pressed.x << ", " << pressed.y << " landed on the UI";
        std::vector<platform::RaycastHit2D> hits;
        if (platform::RaycastAll2D(camera_->ScreenPointToRay(pressed), hits) == 0) {
            return ::testing::AssertionFailure()
                   << "the press at " << pressed.x << ", " << pressed.y << " hit nothing";
        }
        const platform::Collider2D* wanted = target == Target::UpperLeftBox ? upperLeft_ : lowerRight_;
        if (hits.size() != 1 || hits.front().collider.Get() != wanted) {
            return ::testing::AssertionFailure()
                   << "the press at " << pressed.x << ", " << pressed.y << " hit "
                   << hits.front().collider->GetSceneObject().Name() << " first, of " << hits.size();
        }
        return ::testing::AssertionSuccess();
    }

    std::string title_;
    std::unique_ptr<platform::Window> window_;
    std::optional<platform::Renderer> renderer_;
    std::optional<platform::UiRenderer> ui_;
    platform::Camera* camera_ = nullptr;
    platform::BoxCollider2D* upperLeft_ = nullptr;
    platform::BoxCollider2D* lowerRight_ = nullptr;
    platform::AnchoredRect* corner_ = nullptr;
    platform::AnchoredRect* bottom_ = nullptr;
    int cornerClicks_ = 0;
    int bottomClicks_ = 0;
};

TEST_P(WindowTap, AClickFromOutsideLandsOnTheTargetUnderIt) {
    const Row row = GetParam();
    BuildTargets();
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    ASSERT_EQ(platform::Camera::ScreenWidth(), window_->Frame().Width());

    // Frame pixels to the window's coordinates, which is what a pointer on the desktop moves in.
    const Vector2 aim = Aim(row.target);
    const int x = static_cast<int>(aim.x * static_cast<float>(window_->Width()) / window_->Frame().Width());
    const int y = static_cast<int>(aim.y * static_cast<float>(window_->Height()) / window_->Frame().Height());
    const test::CommandResult found = test::RunOnDisplay(*display_, {"xdotool", "search", "--name", title_});
    ASSERT_EQ(found.exitCode, 0) << "no window named " << title_;
    const std::string id = found.out.substr(0, found.out.find('\n'));
    ASSERT_EQ(test::RunOnDisplay(*display_, {"xdotool", "mousemove", "--window", id, std::to_string(x),
                                             std::to_string(y), "click", "1"})
                  .exitCode,
              0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool pressed = false;
    while (!pressed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunFrame();
        pressed = Input::Get().MouseWentDown(0);
    }
    ASSERT_TRUE(pressed) << "the click never reached the input state";
    const Vector2 at = Input::Get().MousePosition();
    // The button goes up in this frame or a later one; the click comes with it.
    while (Input::Get().MouseHeld(0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunFrame();
    }
    ASSERT_FALSE(Input::Get().MouseHeld(0)) << "the click never let go";
    EXPECT_NEAR(at.x, aim.x, 1.0f);
    EXPECT_NEAR(at.y, aim.y, 1.0f);
    EXPECT_TRUE(HitTarget(row.target, at));
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1024, 768}}) {
        for (const Target target :
             {Target::UpperLeftBox, Target::LowerRightBox, Target::CornerButton, Target::BottomButton})
            rows.push_back({width, height, target});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(SizesAndTargets, WindowTap, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
