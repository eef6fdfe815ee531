// Steady frames with many pooled sounds playing allocate nothing: the handles poll, the sources
// advance, and the speakers and pools stay as they are.

#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

template <class F>
class PoolAllocationTest : public PoolsTest<F> {};
TYPED_TEST_SUITE(PoolAllocationTest, Families);

TYPED_TEST(PoolAllocationTest, TwoHundredPlayingSoundsPollWithoutAllocating) {
    std::vector<std::shared_ptr<typename TypeParam::Handle>> handles;
    for (int i = 0; i < 200; ++i) {
        handles.push_back(this->PlayHandle("Long", i % 10 == 0 ? "S" + std::to_string(i) : "", true));
        ASSERT_NE(handles.back(), nullptr);
    }
    handles[1]->Pause();
    this->Frames(3);

    const long before = testing_support::Allocations();
    this->Frames(100);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_TRUE(handles[0]->elements->IsPlaying());
    EXPECT_TRUE(handles[1]->elements->IsPaused());
}

}  // namespace
}  // namespace audio_pools_test
