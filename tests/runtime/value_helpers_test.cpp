/*
 * Tests two small value types, a slider that maps numbers to and from a range and a bit mask
 * addressed by position, mostly through tables in which each row becomes a named test. Slider rows
 * feed one input to both mappings, since one clamps and the other does not. The mask tests cover
 * naming, changes to single bits, positions out of range and the operators. The one piece of
 * shared state is the random generator, which is seeded before it is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "param_names.h"
#include "platform/core/random.h"
#include "runtime/enum_mask.h"
#include "runtime/min_max_slider.h"

using Orvelle::Tools::MinMaxSlider;
using Orvelle::Tools::Property::EnumMask;

namespace {

struct SliderCase {
    const char* name;
    MinMaxSlider slider;
    float t;
    float evaluate;
    float normalized;
};

class MinMaxSliderCases : public ::testing::TestWithParam<SliderCase> {};

// Evaluate treats the input as a fraction between min and max: with 2 and 4, 0.25 gives 2 + 0.25 *
// 2 = 2.5, and 1.5 is held at 1 and gives 4. NormalizedValue treats it as a position between the
// limits: with 0 and 10, 1.5 gives 0.15 and 20 gives 2.
TEST_P(MinMaxSliderCases, EvaluateClampsNormalizedValueDoesNot) {
    const SliderCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.slider.Evaluate(c.t), c.evaluate) << c.name;
    EXPECT_FLOAT_EQ(c.slider.NormalizedValue(c.t), c.normalized) << c.name;
}

constexpr MinMaxSlider kTwoToFour{.limitMin = 0, .limitMax = 10, .min = 2, .max = 4};
constexpr MinMaxSlider kTwoToFourReversed{
    .limitMin = 0, .limitMax = 10, .min = 2, .max = 4, .reverseSlider = true};
constexpr MinMaxSlider kFromTwo{.limitMin = 2, .limitMax = 10, .min = 2, .max = 4};
// With a lower limit other than 0, reversing changes the middle too: 6 in 2..10 gives 0.5 plainly
// and 0.75 reversed, while 5 in 0..10 gives 0.5 both ways.
constexpr MinMaxSlider kFromTwoReversed{
    .limitMin = 2, .limitMax = 10, .min = 2, .max = 4, .reverseSlider = true};
// The limits are equal, so dividing by their distance would divide by zero; the expected
// normalized value is 0.
constexpr MinMaxSlider kNoWidth{.limitMin = 3, .limitMax = 3, .min = 3, .max = 3};

// Test names in GoogleTest may not hold spaces or dots, so the readable row names go through
// CamelCase first.
INSTANTIATE_TEST_SUITE_P(Cases, MinMaxSliderCases,
                         ::testing::Values(SliderCase{"past the top", kTwoToFour, 1.5f, 4.0f, 0.15f},
                                           SliderCase{"a quarter", kTwoToFour, 0.25f, 2.5f, 0.025f},
                                           SliderCase{"below the bottom", kTwoToFour, -1.0f, 2.0f, -0.1f},
                                           SliderCase{"middle of 0..10", kTwoToFour, 5.0f, 4.0f, 0.5f},
                                           SliderCase{"middle of 0..10 reversed", kTwoToFourReversed, 5.0f,
                                                      4.0f, 0.5f},
                                           SliderCase{"middle of 2..10", kFromTwo, 6.0f, 4.0f, 0.5f},
                                           SliderCase{"2..10 reversed", kFromTwoReversed, 6.0f, 4.0f, 0.75f},
                                           SliderCase{"beyond the limits", kTwoToFour, 20.0f, 4.0f, 2.0f},
                                           SliderCase{"a slider without width", kNoWidth, 0.5f, 3.0f, 0.0f}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST(MinMaxSlider, RandomStaysWithinBothEnds) {
    // A fixed seed gives the same 500 draws on each run, so the checks on how close they come to
    // the ends cannot fail by chance.
    platform::SharedRandom().Seed(3);
    const MinMaxSlider slider{.limitMin = -3, .limitMax = 3, .min = 0.5f, .max = 1.5f};
    // Each starts beyond the opposite end of the range, so the first draw replaces both.
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 500; ++i) {
        const float r = slider.Random();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.5f);
    // Staying inside is not enough: the draws must also come within 0.1 of each end, which a
    // generator stuck near the middle would fail.
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(highest, 1.4f);
    const MinMaxSlider fixed{.limitMin = -3, .limitMax = 3, .min = 1, .max = 1};
    EXPECT_EQ(fixed.Random(), 1.0f);
}

constexpr std::array<std::string_view, 3> kAbc{"A", "B", "C"};

struct NamesCase {
    int flag;
    const char* expected;
};

class EnumMaskNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(EnumMaskNames, ListsTheSetPositionsInOrder) {
    EXPECT_EQ(EnumMask(GetParam().flag).ToString(kAbc), GetParam().expected);
}

// Bit i picks the name at index i: 5 is binary 101 and gives "A, C". 8 sets only bit 3, which has
// no name, so it reads like 0. -1 sets all bits, but only the three named ones are listed.
INSTANTIATE_TEST_SUITE_P(Flags, EnumMaskNames,
                         ::testing::Values(NamesCase{5, "A, C"}, NamesCase{0, "( ... )"},
                                           NamesCase{7, "A, B, C"}, NamesCase{2, "B"},
                                           NamesCase{8, "( ... )"} /* beyond the names */,
                                           NamesCase{-1, "A, B, C"}),
                         [](const auto& info) { return "Flag" + testing_support::Number(info.param.flag); });

TEST(EnumMask, NamesArePositionsNotValues) {
    // Members valued 0, 4 and 9, listed in ascending order of value: bit 1 is the second name.
    EXPECT_EQ(EnumMask(2).ToString({"Left", "Right", "Top"}), "Right");
    EXPECT_EQ(EnumMask(3).ToString({"", "B"}), ", B") << "an empty name is still a name";
}

TEST(EnumMask, BitsAreSetClearedAndToggledByPosition) {
    EnumMask mask;
    mask.Set(0);
    mask.Set(30);
    EXPECT_EQ(mask.raw(), 1 | (1 << 30));
    EXPECT_TRUE(mask.IsSet(30));
    EXPECT_FALSE(mask.IsSet(1));
    mask.USet(0);
    // Clearing a bit that is not set changes nothing, whereas Inverse would set it.
    mask.USet(4);
    EXPECT_EQ(mask.raw(), 1 << 30);
    // Bit 2 was clear and becomes set, bit 30 was set and becomes clear, which leaves 1 << 2 = 4.
    mask.Inverse(2);
    mask.Inverse(30);
    EXPECT_EQ(mask.raw(), 4);
    // Position 30 is the highest accepted; 31 would be the sign bit of a 32-bit int. The throw
    // leaves the mask as it was, as the last check confirms.
    EXPECT_THROW(mask.Set(31), std::out_of_range);
    EXPECT_THROW((void)mask.IsSet(-1), std::out_of_range);
    EXPECT_EQ(mask.raw(), 4);
}

TEST(EnumMask, OperatorsWorkOnTheIntegers) {
    const EnumMask a(0b0110), b(0b0011);
    EXPECT_EQ(a & b, 0b0010);
    EXPECT_EQ(a | b, 0b0111);
    // Written with EXPECT_TRUE so that the operator named is the one called, with its operands in
    // this order; EXPECT_EQ would not exercise != at all.
    EXPECT_TRUE(a == EnumMask(6));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == 6);
    EXPECT_TRUE(6 == a);
    EXPECT_TRUE(7 != a);
}

}  // namespace
