#include "runtime/game_actions.h"

#include <cctype>

#include "platform/core/engine.h"

namespace Orvelle::Tools {
namespace {

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Folded(c);
    return out;
}

// Waits frame by frame until `time` seconds of game clock have passed since the first step.
platform::Routine WaitGameTime(float time) {
    const float started = platform::Engine::Get().Clock().Time();
    while (platform::Engine::Get().Clock().Time() - started < time)
        co_await platform::NextFrame{};
}

}  // namespace

bool GameActions::NameMatches(std::string_view name, std::string_view wanted, bool caseSensitive,
                              bool whole) {
    if (caseSensitive) return whole ? name == wanted : name.find(wanted) != std::string_view::npos;
    const std::string a = Lower(name);
    const std::string b = Lower(wanted);
    return whole ? a == b : a.find(b) != std::string::npos;
}

platform::Routine GameActions::WaitEndOfFrame(Callback endCB) {
    co_await platform::EndOfFrame{};
    if (endCB) endCB();
}

platform::Routine GameActions::WaitNull(Callback endCB) {
    co_await platform::NextFrame{};
    if (endCB) endCB();
}

platform::Routine GameActions::WaitUntil(std::function<bool()> check, Callback endCB) {
    // A missing predicate holds at once: there is nothing to wait for.
    if (check) co_await platform::Until(check);
    if (endCB) endCB();
}

platform::Routine GameActions::WaitUntil(std::function<bool()> check, DataCallback endCB,
                                         std::vector<std::any> datas) {
    if (check) co_await platform::Until(check);
    if (endCB) endCB(datas);
}

platform::Routine GameActions::Timer(float time, Callback endCB) {
    co_await WaitGameTime(time);
    if (endCB) endCB();
}

platform::Routine GameActions::Timer(float time, DataCallback endCB, std::vector<std::any> datas) {
    co_await WaitGameTime(time);
    if (endCB) endCB(datas);
}

}  // namespace Orvelle::Tools
