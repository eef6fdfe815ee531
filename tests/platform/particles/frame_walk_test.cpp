// Game code that destroys or disables particle systems while the frame runs: the particle step
// and the drawing walk go on with the systems that are left.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "particles_fixture.h"
#include "platform/core/component.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace {

using platform::ParticleSystem;
using platform::Ref;

// Runs `act` from its OnFrame, once, on the frame it is told.
class FrameAct : public platform::Component {
  public:
    std::function<void()> act;
    int atFrame = 1;

  private:
    void OnFrame() override {
        if (--atFrame != 0 || !act) return;
        const auto run = act;
        run();
    }
};

class FrameWalk : public test::ParticlesTest {
  protected:
    void SetUp() override {
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(160, 90, error);
        ASSERT_NE(target_, nullptr) << error;
        renderer_.emplace(*target_);
        renderer_->Install();
        platform::SceneObject::Create("Camera").AddComponent<platform::Camera>().GetTransform().SetPosition(
            {0, 0, -10});
    }
    void TearDown() override { renderer_.reset(); }

    static ParticleSystem& Make(const std::string& name) {
        return MakeSystem(name, [](ParticleSystem& s) {
            s.looping = true;
            s.rateOverTime = 16.0f;
            s.sprite = platform::Resources::Load<platform::Sprite>("Sprites/Dot");
        });
    }

    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> renderer_;
};

TEST_F(FrameWalk, ASystemDestroysItselfAndItsSiblingsMidFrame) {
    ParticleSystem& first = Make("First");
    ParticleSystem& second = Make("Second");
    ParticleSystem& third = Make("Third");
    ParticleSystem& fourth = Make("Fourth");
    const Ref<ParticleSystem> firstRef(&first);
    const Ref<ParticleSystem> secondRef(&second);
    const Ref<ParticleSystem> thirdRef(&third);
    for (ParticleSystem* s : {&first, &second, &third, &fourth})
        s->Play();
    Frames(2);

    // On the second system's object: at once its own system and the next one go, the first is
    // disabled; later in the same frame (end of frame) its own object goes.
    auto& act = second.GetSceneObject().AddComponent<FrameAct>();
    act.act = [&] {
        platform::SceneObject* own = &second.GetSceneObject();
        platform::DestroyImmediate(&third.GetSceneObject());
        platform::DestroyImmediate(&second);
        first.SetEnabled(false);
        platform::Destroy(own);
    };
    Frames(1);
    EXPECT_TRUE(secondRef.IsNull());
    EXPECT_TRUE(thirdRef.IsNull());
    ASSERT_FALSE(firstRef.IsNull());
    EXPECT_EQ(first.ParticleCount(), 2u);   // frozen
    EXPECT_EQ(fourth.ParticleCount(), 3u);  // one a frame at 16 per second

    // The last one destroys itself; the disabled one comes back.
    auto& last = fourth.GetSceneObject().AddComponent<FrameAct>();
    const Ref<ParticleSystem> fourthRef(&fourth);
    last.act = [&] {
        first.SetEnabled(true);
        platform::DestroyImmediate(&fourth.GetSceneObject());
    };
    Frames(3);
    EXPECT_TRUE(fourthRef.IsNull());
    EXPECT_EQ(first.ParticleCount(), 5u);
}

}  // namespace
