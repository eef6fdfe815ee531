// A tap on a real window lands on what is under it: the window opened at a size and aspect, a
// click made from outside by xdotool at the window point of a target, read through the window's
// input backend into platform::Input, and the camera's ray through the pressed point meets that
// target first.
//
// Each row names a window size and a target. Targets are world colliders today; a UI button row
// adds a Target, builds its button in BuildTargets and says in HitTarget what counts as a hit
// (its click listener called, or the UI dispatcher answering that the pointer is over it).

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
#include "platform/window/window.h"
#include "world_test.h"
#include "xvfb_display.h"

namespace {

using platform::Engine;
using platform::Input;
using platform::Vector2;
using platform::Vector3;

enum class Target { UpperLeftBox, LowerRightBox };

struct Row {
    int width;
    int height;
    Target target;
};

std::string RowName(const Row& row) {
    return "Window" + std::to_string(row.width) + "x" + std::to_string(row.height) +
           (row.target == Target::UpperLeftBox ? "UpperLeftBox" : "LowerRightBox");
}

class WindowTap : public test::WorldTest, public ::testing::WithParamInterface<Row> {
  protected:
    static void SetUpTestSuite() {
        display_ = new test::XvfbDisplay();
        if (display_->Started()) display_->UseInThisProcess();
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(display_->Started()) << display_->Error();
        ASSERT_EQ(test::MissingTool("xdotool", "xdotool"), "");
        title_ = "gloamward tap " + RowName(GetParam());
        std::string error;
        window_ = platform::Window::Open({title_, GetParam().width, GetParam().height}, error);
        ASSERT_NE(window_, nullptr) << error;
        Input::Get().SetBackend(window_.get());
        renderer_.emplace(window_->Frame());
        renderer_->Install();
    }
    void TearDown() override {
        Input::Get().SetBackend(nullptr);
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
        const platform::BoxCollider2D* box = target == Target::UpperLeftBox ? upperLeft_ : lowerRight_;
        const Vector3 spot = box->GetTransform().Position() + Vector3{0.6f, -0.6f, 0};
        return camera_->WorldToScreenPoint(spot).xy();
    }

    // Whether the press at `pressed` (frame pixels) reached `target`.
    ::testing::AssertionResult HitTarget(Target target, Vector2 pressed) const {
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

    static inline test::XvfbDisplay* display_ = nullptr;
    std::string title_;
    std::unique_ptr<platform::Window> window_;
    std::optional<platform::Renderer> renderer_;
    platform::Camera* camera_ = nullptr;
    platform::BoxCollider2D* upperLeft_ = nullptr;
    platform::BoxCollider2D* lowerRight_ = nullptr;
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
    EXPECT_NEAR(at.x, aim.x, 1.0f);
    EXPECT_NEAR(at.y, aim.y, 1.0f);
    EXPECT_TRUE(HitTarget(row.target, at));
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1024, 768}}) {
        rows.push_back({width, height, Target::UpperLeftBox});
        rows.push_back({width, height, Target::LowerRightBox});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(SizesAndTargets, WindowTap, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
