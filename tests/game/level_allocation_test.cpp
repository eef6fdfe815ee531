// A level waiting for a tap allocates nothing per frame: the progression poll, a pending selection,
// a comparison waiting for its ghosts' animations and the back key's watch run without touching
// the heap.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include "game/home_button.h"
#include "level_fixture.h"

namespace game_test {
namespace {

TEST_F(LevelTest, AWaitingLevelRunsItsFramesWithoutAllocating) {
    Build(6);
    manager->GetSceneObject().AddComponent<Orvelle::Gloamward::HomeButton>();  // reads the keys every frame
    auto& step = manager->progression.emplace_back();
    step.progression = 50;  // queued later, never in these frames
    Start(3);
    manager->GetGhost();
    const auto pairs = Pairs();
    Tap(pairs[0].first);
    Tap(pairs[1].first);  // a failing pair, waiting for its ghosts
    Tap(pairs[2].first);  // pending
    Frames(30);
    const long before = testing_support::Allocations();
    Frames(200);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(manager->lastSelected.Get(), places[static_cast<size_t>(pairs[2].first)]);
}

}  // namespace
}  // namespace game_test
