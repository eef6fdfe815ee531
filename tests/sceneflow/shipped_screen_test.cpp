#include <gtest/gtest.h>

#include <string>

#include "param_names.h"
#include "platform/authoring/object_template.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "transition_fixture.h"

namespace sceneflow_test {
namespace {

struct LookCase {
    std::string name;
    int look;
    int64_t closingFrames;
};

// The game's own screen template, with its state machine and clips.
class ShippedScreen : public TransitionTest, public ::testing::WithParamInterface<LookCase> {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
};

TEST_P(ShippedScreen, ClosesOverTheViewAndOpensAgainInTheChosenLook) {
    const platform::log::Capture log;
    auto* screenTemplate = platform::Resources::Load<platform::ObjectTemplate>("Transition");
    ASSERT_NE(screenTemplate, nullptr);
    screenTemplate->Instantiate();
    platform::Engine::Get().RunFrame();
    Transition* screen = Transition::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSceneObject().Name(), "Transition");
    Record(*screen);
    float alphaWhenClosed = -1.0f;
    screen->transitionEvent.Add(
        Transition::TransitionHandler::From([&alphaWhenClosed](platform::Object* sender, TransitionEvent& e) {
            if (e.state != State::Closed) return;
            auto* veil =
                static_cast<Transition*>(sender)->GetSceneObject().GetComponent<platform::SpriteRenderer>();
            if (veil != nullptr) alphaWhenClosed = veil->color.a;
        }));

    screen->SetTransition(GetParam().look);
    screen->InOutTransition({}, 0.0f, {});
    RunUntilIdle(*screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(Gap(State::Closing, State::Closed), GetParam().closingFrames);
    EXPECT_FLOAT_EQ(alphaWhenClosed, 1.0f) << "the veil covers the view";
    EXPECT_FALSE(screen->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

INSTANTIATE_TEST_SUITE_P(Looks, ShippedScreen,
                         ::testing::Values(LookCase{"fade", 0, 4}, LookCase{"slide", 1, 5}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
}  // namespace sceneflow_test
