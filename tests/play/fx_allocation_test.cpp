// A hundred pooled effects playing at once, drawn: once warm, frames allocate nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "fx_fixture.h"
#include "platform/authoring/resources.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"

namespace fx_test {
namespace {

TEST_F(FxTest, AHundredPlayingEffectsAllocateNothingOnceWarm) {
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    auto* star = platform::Resources::Load<platform::Sprite>("Effects/BurstStar");
    ASSERT_NE(star, nullptr);
    const auto fountain = MakeEffect("Fountain", true, star);
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(320, 180, error);
    ASSERT_NE(target, nullptr) << error;
    platform::Renderer renderer(*target);
    renderer.Install();
    platform::SceneObject& eye = platform::SceneObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<platform::Camera>().projection = platform::Camera::Projection::Orthographic;

    // Half of them follow a ghost that keeps moving.
    std::vector<std::shared_ptr<Orvelle::Tools::FxPlayer>> players;
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid around the origin: i = 37 gives column 7 and row 3, so (2.5, -1.5, 0).
        // The row relies on the integer division being done before the cast.
        const platform::Vector3 at{static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 0};
        players.push_back(Orvelle::Tools::PooledFxManager::PlayFX(
            fountain.get(), at, i % 2 == 0 ? ghost : nullptr, FollowMode::Position));
    }
    // 32 frames of 1/16 s are 2 s, longer than the 1 s a root particle lives, so particles have
    // already died and been replaced when the baseline is read.
    Frames(32);  // two of the fountain's cycles, every particle's life

    const long before = testing_support::Allocations();
    for (int i = 0; i < 48; ++i) {
        // x climbs from 0 to 0.5 in steps of 0.1 and drops back to 0, so the followers have a new
        // place to take from one counted frame to the next.
        ghost->GetTransform().SetPosition({static_cast<float>(i % 6) * 0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(Manager().GetSceneObject().ChildCount(), 100u);
    EXPECT_GT(players[99]->elements[0]->ParticleCount(), 0u);
    // A looping effect keeps its copy until it is aborted, and the copy is back in the pool after
    // the next frame, hence the single frame before the idle count.
    for (const auto& player : players)
        player->Abort();
    Frames(1);
    EXPECT_EQ(Idle("Fountain").size(), 100u);
    platform::Resources::Clear();
}

}  // namespace
}  // namespace fx_test
