#pragma once
// The parental gate's question: a small sum for a grown-up ("7 - 3 ?") and a number for each
// answer label, exactly one of them the result, all of them distinct.
//
// Draws, in this order, from the given generator (upper bounds excluded): A and B from [1, 9); the
// right label's index from [0, label count); the operation from [0, 3), drawn again while it is not
// allowed for A and B (subtraction needs A > B, multiplication A or B to be 2 or 5; addition always
// is). Results lie between 1 and 40.
//
// Then, label by label, every wrong number: the result of another sum drawn the same way whose
// operation is the same, drawn again until it differs from the result and from the numbers of the
// labels before it. The wrong numbers thus lie where the results of such sums lie, near the right
// one (a few apart for the small sums), and come as often as the results themselves would: who sees
// only the numbers, and not the sum, cannot tell the right one by its size or its place ("always
// the smallest" passes one question in four, like any other rule). Labels past the number of
// distinct results an operation has stay blank.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace Orvelle::Tools {

struct ParentalQuestion {
    enum class Operation : uint8_t { Addition = 0, Subtraction = 1, Multiplication = 2 };

    int a = 0;
    int b = 0;
    Operation operation = Operation::Addition;
    int result = 0;
    int idGoodAnswers = 0;     // index of the label that shows the result
    std::vector<int> answers;  // one number per label; 0 for a label left blank

    static ParentalQuestion Create(platform::Random& random, size_t labelCount);
    static bool Allowed(Operation operation, int a, int b);
    static int Apply(Operation operation, int a, int b);
    // How many distinct results sums of this operation have.
    static size_t DistinctResults(Operation operation);
    // "+", "-", or the letter "x".
    static const char* Symbol(Operation operation);

    // "A op B ?", e.g. "6 x 5 ?".
    std::string Text() const;
};

}  // namespace Orvelle::Tools
