/*
 * Checks the questions themselves, without a gate or a panel, by making many from seeded
 * generators. Allowed and Apply serve as the reference: running them over the pairs from 1 to 8
 * gives the results an operation can have, and the answers on the labels are held against that
 * set. The last test plays guessing rules against the questions and measures how often each one is
 * right. Seeds are fixed, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gate/parental_question.h"
#include "param_names.h"
#include "platform/core/random.h"

namespace {

using Orvelle::Tools::ParentalQuestion;
using Operation = ParentalQuestion::Operation;

// Every result a sum of that operation can have.
std::set<int> ResultsOf(Operation operation) {
    std::set<int> results;
    for (int a = 1; a <= 8; ++a) {
        for (int b = 1; b <= 8; ++b) {
            // The set merges equal results, such as 3 - 1 and 4 - 2. Subtraction needs a above b
            // and so gives just 1 to 7, while addition gives the fifteen sums from 2 to 16.
            if (ParentalQuestion::Allowed(operation, a, b))
                results.insert(ParentalQuestion::Apply(operation, a, b));
        }
    }
    return results;
}

// The parameter is the number of labels to fill.
class QuestionOverSeeds : public ::testing::TestWithParam<size_t> {};

TEST_P(QuestionOverSeeds, IsALegalSumWithOneRightAndDistinctAnswers) {
    const size_t labels = GetParam();
    // Indexed by the operation's numeric value, so the order here must match the enum's.
    const char* const symbols[] = {"+", "-", "x"};
    std::set<Operation> operations;
    std::set<int> rightLabels;
    for (uint64_t seed = 1; seed <= 5000; ++seed) {
        // A new generator for each seed, so that the seed in the trace is enough to make a failing
        // question again.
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
                // Strictly greater, which keeps 0 out of the results; 0 is what a blank label
                // holds.
                ASSERT_GT(q.a, q.b);
                ASSERT_EQ(q.result, q.a - q.b);
                break;
            case Operation::Multiplication:
                ASSERT_TRUE(q.a == 2 || q.a == 5 || q.b == 2 || q.b == 5) << q.a << " x " << q.b;
                ASSERT_EQ(q.result, q.a * q.b);
                break;
        }
        // The ends are reached by sums such as 2 - 1 and 5 x 8.
        ASSERT_GE(q.result, 1);
        ASSERT_LE(q.result, 40);
        ASSERT_EQ(q.Text(), std::to_string(q.a) + " " + symbols[static_cast<int>(q.operation)] + " " +
                                std::to_string(q.b) + " ?");
        ASSERT_EQ(q.answers.size(), labels);
        // Without labels there is no right one to point at, so the checks on the index and the
        // answers would have nothing to look up.
        if (labels == 0) continue;
        ASSERT_GE(q.idGoodAnswers, 0);
        ASSERT_LT(q.idGoodAnswers, static_cast<int>(labels));
        ASSERT_EQ(q.answers[static_cast<size_t>(q.idGoodAnswers)], q.result);
        ASSERT_EQ(std::count(q.answers.begin(), q.answers.end(), q.result), 1);
        ASSERT_EQ(std::set<int>(q.answers.begin(), q.answers.end()).size(), labels);
        // A wrong answer must be one that the same operation could give. A 9 beside a subtraction
        // could be ruled out without working anything out, as no difference here is above 7.
        for (const int answer : q.answers) {
            ASSERT_TRUE(ResultsOf(q.operation).count(answer))
                << answer << " is no result of a sum like " << q.Text();
        }
        operations.insert(q.operation);
        rightLabels.insert(q.idGoodAnswers);
    }
    // With no labels the loop skips the two inserts, so both sets stay empty and there is nothing
    // to compare.
    if (labels > 0) {
        EXPECT_EQ(operations.size(), 3u) << "every operation comes up";
        EXPECT_EQ(rightLabels.size(), labels) << "the right answer sits on every label in turn";
    }
}

// Six still fits the operation with the fewest results, subtraction with its seven, so the labels
// can all differ.
INSTANTIATE_TEST_SUITE_P(Labels, QuestionOverSeeds, ::testing::Values(0, 1, 4, 6),
                         [](const auto& info) { return testing_support::Number(info.param) + "Labels"; });

TEST(ParentalQuestion, OperationsNeedTheirNumbers) {
    // Order matters to subtraction alone: 7 and 1 allow it, 1 and 7 do not, and neither does an
    // equal pair such as 3 and 3.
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
    // Two generators, because a single one would have moved on after the first question.
    platform::Random first(77);
    platform::Random second(77);
    const ParentalQuestion a = ParentalQuestion::Create(first, 4);
    const ParentalQuestion b = ParentalQuestion::Create(second, 4);
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.answers, b.answers);
}

TEST(ParentalQuestion, MoreLabelsThanResultsLeavesTheRestBlank) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        platform::Random random(seed);
        // Twenty is more than any operation can fill: addition and multiplication have fifteen
        // results each and subtraction seven.
        const ParentalQuestion q = ParentalQuestion::Create(random, 20);
        std::set<int> shown;
        for (const int answer : q.answers) {
            // 0 marks a blank label. It can't be mistaken for an answer, since results start at 1.
            if (answer != 0) {
                EXPECT_TRUE(shown.insert(answer).second) << answer << " twice";
            }
        }
        EXPECT_EQ(shown, ResultsOf(q.operation))
            << "every result of the operation once, the right one among them";
        EXPECT_EQ(q.answers[static_cast<size_t>(q.idGoodAnswers)], q.result);
    }
}

// Rules a child (or a grown-up who will not count) could follow without working out the sum, each
// by the four numbers on the labels in their order. None may pass much more than one question in
// four; nor much less, or avoiding its pick would pass more than one in four.
TEST(ParentalQuestion, NoRuleThatIgnoresTheSumPassesMoreThanAboutOneQuestionInFour) {
    using Labels = std::vector<int>;
    // Takes its own copy, so the question keeps its label order for the rules that go by position.
    const auto sorted = [](Labels labels) {
        std::sort(labels.begin(), labels.end());
        return labels;
    };
    const auto closestTo = [](int target) {
        // The target is captured by value because the returned rule outlives this call. On a tie,
        // such as 7 and 13 around 10, the earlier label wins.
        return [target](const Labels& labels) {
            return *std::min_element(labels.begin(), labels.end(), [target](int x, int y) {
                return std::abs(x - target) < std::abs(y - target);
            });
        };
    };
    const auto firstWhere = [](bool (*rule)(int)) {
        return [rule](const Labels& labels) {
            const auto found = std::find_if(labels.begin(), labels.end(), rule);
            // Falls back to the first label when none fits, so the rule still makes a pick: for
            // the odd rule, 6, 8, 12, 14 gives 6.
            return found != labels.end() ? *found : labels.front();
        };
    };
    // How often sums of either kind give each result: the most likely numbers to be right.
    std::map<int, double> often;
    for (int a = 1; a <= 8; ++a) {
        for (int b = 1; b <= 8; ++b) {
            std::vector<Operation> allowed;
            for (const Operation op :
                 {Operation::Addition, Operation::Subtraction, Operation::Multiplication}) {
                if (ParentalQuestion::Allowed(op, a, b)) allowed.push_back(op);
            }
            // Each pair has a weight of one, shared among its operations. 4 and 2 allow all three,
            // so 6, 2 and 8 gain a third each; 1 and 7 allow just addition, so 8 gains a whole
            // one.
            for (const Operation op : allowed)
                often[ParentalQuestion::Apply(op, a, b)] += 1.0 / static_cast<double>(allowed.size());
        }
    }
    // A pick returns the number on a label, not its index, and several rules read the fourth
    // label, so they need questions with at least four.
    const struct {
        const char* rule;
        std::function<int(const Labels&)> pick;
    } rules[] = {
        {"the smallest", [&](const Labels& l) { return sorted(l)[0]; }},
        {"the second smallest", [&](const Labels& l) { return sorted(l)[1]; }},
        {"the second largest", [&](const Labels& l) { return sorted(l)[2]; }},
        {"the largest", [&](const Labels& l) { return sorted(l)[3]; }},
        {"the first", [](const Labels& l) { return l[0]; }},
        {"the second", [](const Labels& l) { return l[1]; }},
        {"the third", [](const Labels& l) { return l[2]; }},
        {"the last", [](const Labels& l) { return l[3]; }},
        {"the closest to 10", closestTo(10)},
        {"the closest to 5", closestTo(5)},
        {"the closest to 20", closestTo(20)},
        {"the first even one", firstWhere([](int x) { return x % 2 == 0; })},
        {"the first odd one", firstWhere([](int x) { return x % 2 == 1; })},
        {"the first ending in 0 or 5", firstWhere([](int x) { return x % 5 == 0; })},
        {"the most common result of such sums",
         [&](const Labels& l) {
             return *std::max_element(l.begin(), l.end(), [&](int x, int y) { return often[x] < often[y]; });
         }},
    };
    // At a true share of one in four, chance moves the result of this many questions by about 0.4
    // points, far less than the 5 points the limits leave on either side.
    constexpr int kQuestions = 10000;
    std::vector<int> passed(std::size(rules), 0);
    platform::Random random(2027);
    for (int question = 0; question < kQuestions; ++question) {
        const ParentalQuestion q = ParentalQuestion::Create(random, 4);
        for (size_t r = 0; r < std::size(rules); ++r) {
            // Comparing numbers is enough, because the labels differ and just one of them holds
            // the result.
            if (rules[r].pick(q.answers) == q.result) ++passed[r];
        }
    }
    for (size_t r = 0; r < std::size(rules); ++r) {
        const double share = static_cast<double>(passed[r]) / kQuestions;
        std::printf("%-40s %5.1f %%\n", rules[r].rule, 100.0 * share);
        EXPECT_LE(share, 0.30) << rules[r].rule;
        // The lower limit guards against the opposite rule. If a pick were right in only 10 % of
        // questions, a guess among the other three labels would pass 30 %; at 20 % it passes about
        // 27 %.
        EXPECT_GE(share, 0.20) << rules[r].rule;
    }
}

}  // namespace
