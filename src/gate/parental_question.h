#pragma once
// The parental gate's question: a small sum for a grown-up ("7 - 3 ?") and a number for each
// answer label, exactly one of them the result, all of them distinct.
//
// Draws, in this order, from the given generator (upper bounds excluded): A and B from [1, 9); the
// right label's index from [0, label count); the operation from [0, 3), drawn again while it is not
// allowed for A and B (subtraction needs A > B, multiplication A or B to be 2 or 5; addition always
// is); then, label by label, every wrong number from [1, 45), drawn again until it differs from the
// result and from the numbers of the labels before it. Results lie between 1 and 40.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace Orvelle::Tools {

struct ParentalQuestion {
    enum class Operation : uint8_t { Addition = 0, Subtraction = 1, Multiplication = 2 };

    // The largest wrong number, and so the most labels that can all show distinct numbers.
    static constexpr int kMaxWrongAnswer = 44;
    static constexpr size_t kMaxLabels = kMaxWrongAnswer;

    int a = 0;
    int b = 0;
    Operation operation = Operation::Addition;
    int result = 0;
    int idGoodAnswers = 0;     // index of the label that shows the result
    std::vector<int> answers;  // one number per label; 0 for labels past kMaxLabels (left blank)

    static ParentalQuestion Create(platform::Random& random, size_t labelCount);
    static bool Allowed(Operation operation, int a, int b);
    static int Apply(Operation operation, int a, int b);
    // "+", "-", or the letter "x".
    static const char* Symbol(Operation operation);

    // "A op B ?", e.g. "6 x 5 ?".
    std::string Text() const;
};

}  // namespace Orvelle::Tools
