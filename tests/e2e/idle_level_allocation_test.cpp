// A shipped level scene, loaded as the game loads it, runs its idle frames without a heap
// allocation once it has settled.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "world_test.h"

namespace {

using platform::Engine;

class IdleLevelAllocation : public test::WorldTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
};

TEST_P(IdleLevelAllocation, SettledFramesAllocateNothing) {
    ASSERT_NE(platform::SceneLoading::LoadScene(GetParam()), nullptr);
    platform::ScriptedInputBackend fingers;
    platform::Input::Get().SetBackend(&fingers);
    Engine::Get().RunFrames(30);  // first frames: the input loop starts, pools fill
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(200);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, IdleLevelAllocation, ::testing::Values("Bedroom", "Kitchen"),
                         [](const auto& info) { return testing_support::CamelCase(info.param); });

}  // namespace
