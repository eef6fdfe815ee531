// A sprite faded by its distance to a target: the blend between the radii, the slider's range, the
// measuring offset, radii without a span, an object without a sprite, and a target that goes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/alpha_check.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_renderer.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::AlphaCheck;
using platform::Engine;
using platform::SceneObject;

// Puts a sprite and the fade on one object and the target on another. The fade keeps its default
// radii, which the first test shows to be 0.2 and 0.5.
class Fading : public test::WorldTest {
  protected:
    void SetUp() override {
        SceneObject& lamp = SceneObject::Create("Lamp");
        sprite = &lamp.AddComponent<platform::SpriteRenderer>();
        sprite->color = {0.2f, 0.4f, 0.6f, 1.0f};
        check = &lamp.AddComponent<AlphaCheck>();
        moth = &SceneObject::Create("Moth");
        check->target = &moth->GetTransform();
    }
    // The alpha once the target stands at (x, y).
    float AlphaWithTargetAt(float x, float y) {
        // The depth of 3 differs from the lamp's, so a distance that counted z would fail nearly
        // every case.
        moth->GetTransform().SetPosition({x, y, 3});
        Engine::Get().RunFrame();
        return sprite->color.a;
    }

    platform::SpriteRenderer* sprite = nullptr;
    AlphaCheck* check = nullptr;
    SceneObject* moth = nullptr;
};

// Between the radii alpha is (distance - inner) / (outer - inner): for 0.275 that is 0.075 / 0.3 =
// 0.25. The colour's other channels must come through untouched.
TEST_F(Fading, TransparentInsideTheInnerRadiusOpaqueOutsideTheOuterLinearBetween) {
    const struct {
        float distance;
        float alpha;
    } cases[] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.275f, 0.25f}, {0.35f, 0.5f}, {0.5f, 1.0f}, {4.0f, 1.0f}};
    for (const auto& c : cases) {
        // Along a diagonal, and at another depth: only x and y count.
        const float side = c.distance / std::sqrt(2.0f);
        EXPECT_NEAR(AlphaWithTargetAt(side, -side), c.alpha, 1e-4f) << c.distance;
    }
    EXPECT_EQ(sprite->color.r, 0.2f);
    EXPECT_EQ(sprite->color.g, 0.4f);
    EXPECT_EQ(sprite->color.b, 0.6f);
}

// The steps share one component and build on each other: the offset set in the middle still
// applies to every check after it.
TEST_F(Fading, TheSliderRangeTheOffsetAndRadiiWithoutASpanShapeTheAlpha) {
    check->slider.min = 64;
    // The slider counts in 255ths, so the far end becomes 191.25 / 255 = 0.75.
    check->slider.max = 191.25f;
    EXPECT_NEAR(AlphaWithTargetAt(0, 0), 64 / 255.0f, 1e-4f);
    EXPECT_NEAR(AlphaWithTargetAt(0, 9), 0.75f, 1e-4f);

    check->slider.min = 0;
    check->slider.max = 255;
    check->offset = {1, 0};  // measured from one unit to the right
    EXPECT_NEAR(AlphaWithTargetAt(1, 0.35f), 0.5f, 1e-4f);

    // With equal radii the blend would divide by zero, so the alpha must step instead. From the
    // offset at x = 1, a target at 1.29 is 0.29 away and inside, one at 1.31 is outside.
    check->radiusIn = check->radiusOut = 0.3f;
    EXPECT_EQ(AlphaWithTargetAt(1.29f, 0), 0.0f);
    EXPECT_EQ(AlphaWithTargetAt(1.31f, 0), 1.0f);
    check->radiusOut = 0.1f;  // the wrong way round
    EXPECT_EQ(AlphaWithTargetAt(1.05f, 0), 0.0f);
    EXPECT_EQ(AlphaWithTargetAt(1.0f, 2), 1.0f);

    check->radiusOut = 0.5f;
    // No particular alpha is asked for here, only that the NaN does not reach the colour.
    moth->GetTransform().SetPosition({NAN, 0, 0});
    Engine::Get().RunFrame();
    EXPECT_TRUE(std::isfinite(sprite->color.a));
}

TEST_F(Fading, ATargetThatGoesStopsTheFadeUntilTheNextEnable) {
    AlphaWithTargetAt(0.35f, 0);
    platform::DestroyImmediate(moth);
    // A value the fade would not produce by itself, so any later write shows.
    sprite->color.a = 0.9f;
    Engine::Get().RunFrames(3);
    EXPECT_EQ(sprite->color.a, 0.9f);

    moth = &SceneObject::Create("Moth again");
    // A new target alone does not revive the fade; it takes the disable and enable below.
    check->target = &moth->GetTransform();
    Engine::Get().RunFrame();
    EXPECT_EQ(sprite->color.a, 0.9f) << "dropped until enabled again";
    check->SetEnabled(false);
    check->SetEnabled(true);
    EXPECT_EQ(AlphaWithTargetAt(0, 0), 0.0f);
}

TEST_F(Fading, AnObjectWithoutASpriteIsSaidOnceAndTheComponentSwitchesOff) {
    platform::log::Capture capture;
    AlphaCheck& lonely = SceneObject::Create("Bare").AddComponent<AlphaCheck>();
    // No frame has run yet, so the component has already switched itself off while being added.
    EXPECT_FALSE(lonely.Enabled());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Sprite component not present on object ! AlphaCheck disabled."),
              std::string::npos);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
