/*
 * Makes a complete question in one call to Create, which draws the operands, the right label and
 * the operation, then fills the labels in order. Allowed filters the drawn operation, and Apply
 * and Symbol must agree on what each operation means, since one gives the result and the other the
 * sign shown.
 */
#include "gate/parental_question.h"

#include <algorithm>

#include <fmt/format.h>

namespace Orvelle::Tools {

bool ParentalQuestion::Allowed(Operation operation, int a, int b) {
    switch (operation) {
        case Operation::Addition:
            return true;
        case Operation::Subtraction:
            // Strict, so 3 - 3 is refused: a result of 0 would be taken for a blank label.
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

ParentalQuestion ParentalQuestion::Create(platform::Random& random, size_t labelCount) {
    ParentalQuestion q;
    q.a = random.Range(1, 9);
    q.b = random.Range(1, 9);
    q.idGoodAnswers = random.Range(0, static_cast<int>(labelCount));
    // Can always finish because addition is allowed for any pair. For 3 and 4, subtraction and
    // multiplication are both refused, so it draws until addition comes up.
    do {
        q.operation = static_cast<Operation>(random.Range(0, 3));
    } while (!Allowed(q.operation, q.a, q.b));
    q.result = Apply(q.operation, q.a, q.b);

    q.answers.assign(labelCount, 0);
    size_t wrongWritten = 0;
    for (size_t i = 0; i < labelCount; ++i) {
        if (static_cast<int>(i) == q.idGoodAnswers) {
            q.answers[i] = q.result;
            continue;
        }
        // Every number of [1, 44] but the result is taken: this label stays blank.
        if (wrongWritten + 1 >= static_cast<size_t>(kMaxWrongAnswer)) continue;
        // Later labels are still 0, so only the earlier ones are searched. The result is tested
        // apart because its label may come later: with result 4 at index 1, a 4 drawn for index 0
        // is drawn again.
        const auto earlier = q.answers.begin() + static_cast<std::ptrdiff_t>(i);
        int wrong = 0;
        do {
            wrong = random.Range(1, kMaxWrongAnswer + 1);
        } while (wrong == q.result || std::find(q.answers.begin(), earlier, wrong) != earlier);
        q.answers[i] = wrong;
        ++wrongWritten;
    }
    return q;
}

std::string ParentalQuestion::Text() const { return fmt::format("{} {} {} ?", a, Symbol(operation), b); }

}  // namespace Orvelle::Tools
