// The autoplay bot's look at the game before every frame allocates nothing, through a whole game
// of the shipped content: its choices, its memory, its taps and its looks for controls all work in
// room kept from the start.

#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "autoplay.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "world_test.h"

namespace {

using platform::Engine;

class AutoplayAllocation : public test::WorldTest {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
};

TEST_F(AutoplayAllocation, TheBotsLookBeforeEveryFrameAllocatesNothingThroughAWholeGame) {
    const platform::log::Capture quiet;
    gloamward::app::Autoplay bot(7);
    platform::Input::Get().SetBackend(&bot.Input());
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    long inTheBot = 0;
    long frames = 0;
    for (; frames < 20000; ++frames) {
        const long before = testing_support::Allocations();
        bot.BeforeFrame();
        inTheBot += testing_support::Allocations() - before;
        if (bot.Finished() || bot.Stuck()) break;
        Engine::Get().RunFrame();
    }
    ASSERT_TRUE(bot.Finished()) << bot.Whereabouts();
    EXPECT_EQ(inTheBot, 0) << "over " << frames << " frames";
    platform::Input::Get().SetBackend(nullptr);
}

}  // namespace
