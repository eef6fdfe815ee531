/*
 * Builds the question by drawing and rejecting: a draw repeats until it fits, so the loops rely on
 * a fitting value being left. Create draws the sum and the right label's place, then fills the
 * other labels from further sums of the same operation. Allowed decides which sums may occur, and
 * DistinctResults applies it to every pair so that Create knows when the wrong numbers run out.
 * Changing the order of the draws changes the question a given generator state yields.
 */
#include "gate/parental_question.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace Orvelle::Tools {

bool ParentalQuestion::Allowed(Operation operation, int a, int b) {
    switch (operation) {
        case Operation::Addition:
            return true;
        case Operation::Subtraction:
            // Strictly greater, so a difference is at least 1 and never looks like the 0 of a
            // blank label.
            return a > b;
        case Operation::Multiplication:
            return a == 2 || a == 5 || b == 2 || b == 5;
    }
    return false;
}

int ParentalQuestion::Apply(Operation operation, int a, int b) {
    switch (operation) {
        case Operation::Addition:
            return a + b;
        case Operation::Subtraction:
            return a - b;
        case Operation::Multiplication:
            return a * b;
    }
    return 0;
}

const char* ParentalQuestion::Symbol(Operation operation) {
    switch (operation) {
        case Operation::Addition:
            return "+";
        case Operation::Subtraction:
            return "-";
        case Operation::Multiplication:
            return "x";
    }
    return "?";
}

size_t ParentalQuestion::DistinctResults(Operation operation) {
    // Indexed by the result itself; 8 * 8 is the largest value two numbers up to 8 can give.
    std::array<bool, 8 * 8 + 1> seen{};
    size_t count = 0;
    // These bounds must match DrawNumbers. Addition gives 15 results (2 to 16), subtraction 7 (1
    // to 7), and multiplication 15, because the multiples of 2 and of 5 share 10.
    for (int a = 1; a <= 8; ++a) {
        for (int b = 1; b <= 8; ++b) {
            if (!Allowed(operation, a, b)) continue;
            bool& result = seen[static_cast<size_t>(Apply(operation, a, b))];
            if (!result) ++count;
            result = true;
        }
    }
    return count;
}

namespace {

struct Sum {
    int a = 0;
    int b = 0;
    ParentalQuestion::Operation operation = ParentalQuestion::Operation::Addition;
};

Sum DrawNumbers(platform::Random& random) {
    Sum sum;
    sum.a = random.Range(1, 9);
    sum.b = random.Range(1, 9);
    return sum;
}

void DrawOperation(platform::Random& random, Sum& sum) {
    // Ends because addition suits every pair: for 3 and 4 the other two operations are both drawn
    // again.
    do {
        sum.operation = static_cast<ParentalQuestion::Operation>(random.Range(0, 3));
    } while (!ParentalQuestion::Allowed(sum.operation, sum.a, sum.b));
}

// The result of another sum drawn like the question, among those of the same operation.
int OtherResult(platform::Random& random, ParentalQuestion::Operation operation) {
    Sum other;
    do {
        // Fresh numbers on each try, since a kept pair such as 1 and 1 could never become a
        // subtraction.
        other = DrawNumbers(random);
        DrawOperation(random, other);
    } while (other.operation != operation);
    return ParentalQuestion::Apply(operation, other.a, other.b);
}

}  // namespace

ParentalQuestion ParentalQuestion::Create(platform::Random& random, size_t labelCount) {
    ParentalQuestion q;
    Sum sum = DrawNumbers(random);
    q.a = sum.a;
    q.b = sum.b;
    q.idGoodAnswers = random.Range(0, static_cast<int>(labelCount));
    DrawOperation(random, sum);
    q.operation = sum.operation;
    q.result = Apply(q.operation, q.a, q.b);

    q.answers.assign(labelCount, 0);
    // Without this limit the search below would not end once every result is used. A subtraction
    // with 10 labels gets 6 wrong numbers and the right one, and 3 labels stay blank.
    const size_t wrongNumbers = DistinctResults(q.operation) - 1;
    size_t wrongWritten = 0;
    for (size_t i = 0; i < labelCount; ++i) {
        if (static_cast<int>(i) == q.idGoodAnswers) {
            q.answers[i] = q.result;
            continue;
        }
        // Every other result of the operation is shown already: this label stays blank.
        if (wrongWritten == wrongNumbers) continue;
        const auto earlier = q.answers.begin() + static_cast<std::ptrdiff_t>(i);
        int wrong = 0;
        do {
            wrong = OtherResult(random, q.operation);
        } while (wrong == q.result || std::find(q.answers.begin(), earlier, wrong) != earlier);
        q.answers[i] = wrong;
        ++wrongWritten;
    }
    return q;
}

std::string ParentalQuestion::Text() const { return fmt::format("{} {} {} ?", a, Symbol(operation), b); }

}  // namespace Orvelle::Tools
