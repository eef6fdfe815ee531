/*
 * Checks the arithmetic questions behind the gate without any scene. Create draws two numbers, an
 * operation and the answer labels from the random generator it is given, so a run over many seeds
 * tests the rules on a wide spread of questions and a failure can be repeated from its seed.
 * Separate tests cover the rule for allowed operations, repeatability, and more labels than there
 * are numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gate/parental_question.h"
#include "param_names.h"
#include "platform/core/random.h"

namespace {

using Orvelle::Tools::ParentalQuestion;
using Operation = ParentalQuestion::Operation;

class QuestionOverSeeds : public ::testing::TestWithParam<size_t> {};

TEST_P(QuestionOverSeeds, IsALegalSumWithOneRightAndDistinctAnswers) {
    const size_t labels = GetParam();
    // Indexed by the value of the operation, so the order must follow the enum: addition,
    // subtraction, multiplication.
    const char* const symbols[] = {"+", "-", "x"};
    std::set<Operation> operations;
    std::set<int> rightLabels;
    for (uint64_t seed = 1; seed <= 5000; ++seed) {
        platform::Random random(seed);
        const ParentalQuestion q = ParentalQuestion::Create(random, labels);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_GE(q.a, 1);
        ASSERT_LE(q.a, 8);
        ASSERT_GE(q.b, 1);
        ASSERT_LE(q.b, 8);
        switch (q.operation) {
            case Operation::Addition:
                ASSERT_EQ(q.result, q.a + q.b);
                break;
            case Operation::Subtraction:
                // Strictly greater, so a difference is at least 1 and zero never has to be an
                // answer.
                ASSERT_GT(q.a, q.b);
                ASSERT_EQ(q.result, q.a - q.b);
                break;
            case Operation::Multiplication:
                ASSERT_TRUE(q.a == 2 || q.a == 5 || q.b == 2 || q.b == 5) << q.a << " x " << q.b;
                ASSERT_EQ(q.result, q.a * q.b);
                break;
        }
        ASSERT_GE(q.result, 1);
        // Multiplication sets this bound: one factor is 2 or 5 and the other at most 8, so 5 x 8 =
        // 40, while sums end at 16.
        ASSERT_LE(q.result, 40);
        ASSERT_EQ(q.Text(), std::to_string(q.a) + " " + symbols[static_cast<int>(q.operation)] + " " +
                                std::to_string(q.b) + " ?");
        ASSERT_EQ(q.answers.size(), labels);
        // Without labels there is no right index to look up, and the two sets stay empty, which is
        // why the checks after the loop are skipped as well.
        if (labels == 0) continue;
        ASSERT_GE(q.idGoodAnswers, 0);
        ASSERT_LT(q.idGoodAnswers, static_cast<int>(labels));
        ASSERT_EQ(q.answers[static_cast<size_t>(q.idGoodAnswers)], q.result);
        ASSERT_EQ(std::count(q.answers.begin(), q.answers.end(), q.result), 1);
        ASSERT_EQ(std::set<int>(q.answers.begin(), q.answers.end()).size(), labels);
        for (const int answer : q.answers) {
            ASSERT_GE(answer, 1);
            // Wrong answers may go past the largest result, 40, by up to 4.
            ASSERT_LE(answer, 44);
        }
        operations.insert(q.operation);
        rightLabels.insert(q.idGoodAnswers);
    }
    if (labels > 0) {
        EXPECT_EQ(operations.size(), 3u) << "every operation comes up";
        EXPECT_EQ(rightLabels.size(), labels) << "the right answer sits on every label in turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, QuestionOverSeeds, ::testing::Values(0, 1, 4, 6),
                         [](const auto& info) { return testing_support::Number(info.param) + "Labels"; });

// Subtraction needs the first number to be the larger: 7 and 1 pass, while 3 and 3 would give 0
// and 1 and 7 would give -6. Addition takes any pair.
TEST(ParentalQuestion, OperationsNeedTheirNumbers) {
    const struct {
        int a, b;
        bool subtraction, multiplication;
    } cases[] = {
        {3, 3, false, false}, {1, 7, false, false}, {7, 1, true, false}, {5, 8, false, true},
        {8, 5, true, true},   {2, 2, false, true},  {4, 2, true, true},  {1, 8, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ParentalQuestion::Allowed(Operation::Addition, c.a, c.b));
        EXPECT_EQ(ParentalQuestion::Allowed(Operation::Subtraction, c.a, c.b), c.subtraction)
            << c.a << "-" << c.b;
        const bool twoOrFive = c.a == 2 || c.a == 5 || c.b == 2 || c.b == 5;
        EXPECT_EQ(ParentalQuestion::Allowed(Operation::Multiplication, c.a, c.b), twoOrFive)
            << c.a << "x" << c.b;
    }
}

TEST(ParentalQuestion, TheSameSeedAsksTheSameQuestion) {
    // Two generators are needed, because drawing the first question moves its generator on.
    platform::Random first(77);
    platform::Random second(77);
    const ParentalQuestion a = ParentalQuestion::Create(first, 4);
    const ParentalQuestion b = ParentalQuestion::Create(second, 4);
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.answers, b.answers);
}

TEST(ParentalQuestion, MoreLabelsThanNumbersLeavesTheRestBlank) {
    platform::Random random(5);
    // Only 44 different numbers exist for 50 labels, so 6 labels are left at 0. That value can
    // mark a blank because real answers start at 1.
    const ParentalQuestion q = ParentalQuestion::Create(random, 50);
    std::set<int> shown;
    for (const int answer : q.answers) {
        if (answer != 0) {
            EXPECT_TRUE(shown.insert(answer).second) << answer << " twice";
        }
    }
    EXPECT_EQ(shown.size(), 44u) << "every number from 1 to 44, the result among them";
    EXPECT_EQ(q.answers[static_cast<size_t>(q.idGoodAnswers)], q.result);
}

}  // namespace
