/*
 * Runs the shipped screen template through one whole closing and opening for each look and
 * measures whether its curtain covers the view. The real content root is set, the template is
 * instantiated, and the chosen look is started with recording on. A handler measures the curtain
 * at the moment the closed state is reported, because the screen is hidden again by the time the
 * run ends. The order of states, the closing time and the measured edges are checked afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "param_names.h"
#include "platform/authoring/object_template.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "transition_fixture.h"

namespace sceneflow_test {
namespace {

struct LookCase {
    std::string name;
    int look;
    // The distance from the Closing state to the Closed state, compared exactly, so a change to
    // the clips or the state machine that alters the closing time fails here.
    int64_t closingFrames;
};

// The shipped view: 19.2 x 10.8 world units around the origin, where the screen stands.
constexpr float kViewHalfWidth = 9.6f;
constexpr float kViewHalfHeight = 5.4f;

// What the curtain's two halves cover together, in world units.
struct Cover {
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
    float gap = 0;  // between the halves where they meet; 0 or less when they overlap
};

// Expects exactly two children, the left half first and the right half second; swapped children
// would give wrong outer edges and a wrong gap.
Cover CurtainCover(const platform::SceneObject& screen) {
    const auto extent = [](const platform::SceneObject& half) {
        const auto* drawn = half.GetComponent<platform::SpriteRenderer>();
        const platform::Sprite* picture = drawn != nullptr ? drawn->sprite.Get() : nullptr;
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns one; a failed check is followed by an explicit return instead.
        EXPECT_NE(picture, nullptr) << half.Name();
        if (picture == nullptr) return Cover{};
        const platform::Vector3 at = half.GetTransform().Position();
        // Pixels divided by pixels per unit give world units, halved because the position is the
        // centre: 192 pixels at 10 per unit are 19.2 wide and reach 9.6 to each side.
        const float w = static_cast<float>(picture->Width()) / drawn->pixelsPerUnit / 2;
        const float h = static_cast<float>(picture->Height()) / drawn->pixelsPerUnit / 2;
        return Cover{at.x - w, at.x + w, at.y - h, at.y + h, 0};
    };
    EXPECT_EQ(screen.ChildCount(), 2u);
    // The all-zero cover also fails the caller's checks, since 0 does not reach past 9.6.
    if (screen.ChildCount() != 2) return Cover{};
    const Cover left = extent(screen.Child(0));
    const Cover right = extent(screen.Child(1));
    // The outer edges come from one half each, but the height counts only where both halves reach:
    // the higher bottom and the lower top. If the left half ends at 0.1 and the right begins at
    // -0.1, the gap is -0.2, an overlap.
    return Cover{left.left, right.right, std::max(left.bottom, right.bottom), std::min(left.top, right.top),
                 right.left - left.right};
}

// The game's own screen template, with its state machine and clips.
class ShippedScreen : public TransitionTest, public ::testing::WithParamInterface<LookCase> {
  protected:
    void SetUp() override {
        // The base goes first so that the content root set here is the one in force during the
        // test.
        TransitionTest::SetUp();
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
};

TEST_P(ShippedScreen, ClosesOverTheViewAndOpensAgainInTheChosenLook) {
    // Starts before the template is loaded, so that messages from loading and instantiating also
    // count in the final check.
    const platform::log::Capture log;
    auto* screenTemplate = platform::Resources::Load<platform::ObjectTemplate>("Transition");
    ASSERT_NE(screenTemplate, nullptr);
    screenTemplate->Instantiate();
    platform::Engine::Get().RunFrame();
    Transition* screen = Transition::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSceneObject().Name(), "Transition");
    Record(*screen);
    // Stays empty if the closed state is not reported, which a zero cover could not tell apart
    // from a bad measurement.
    std::optional<Cover> whenClosed;
    screen->transitionEvent.Add(
        Transition::TransitionHandler::From([&whenClosed](platform::Object* sender, TransitionEvent& e) {
            if (e.state == State::Closed)
                whenClosed = CurtainCover(static_cast<Transition*>(sender)->GetSceneObject());
        }));

    screen->SetTransition(GetParam().look);
    screen->InOutTransition({}, 0.0f, {});
    RunUntilIdle(*screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(Gap(State::Closing, State::Closed), GetParam().closingFrames);
    ASSERT_TRUE(whenClosed.has_value());
    EXPECT_LE(whenClosed->left, -kViewHalfWidth) << "the curtain covers the view";
    EXPECT_GE(whenClosed->right, kViewHalfWidth);
    EXPECT_LE(whenClosed->bottom, -kViewHalfHeight);
    EXPECT_GE(whenClosed->top, kViewHalfHeight);
    EXPECT_LE(whenClosed->gap, 0.0f) << "the halves meet";
    EXPECT_FALSE(screen->GetSceneObject().ActiveSelf());
    // The first line is read only when the check fails, when there is at least one, so indexing an
    // empty list cannot happen.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

INSTANTIATE_TEST_SUITE_P(Looks, ShippedScreen,
                         ::testing::Values(LookCase{"fade", 0, 4}, LookCase{"slide", 1, 5}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
}  // namespace sceneflow_test
