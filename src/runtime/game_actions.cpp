/*
 * Sets animation parameters, plays clips, matches object names and builds routines that wait
 * before calling back. The PlayAnimations forms defined here all end in the six-argument one,
 * which does the work, and the clip list form of PlaySound ends in the single clip form. Engine
 * calls may run game code that destroys objects, so handles are taken first and resolved again
 * after such calls. The routines own their arguments, which therefore last through the wait.
 */
#include "runtime/game_actions.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "platform/animation/string_to_hash.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace Orvelle::Tools {
namespace {

// std::tolower accepts only unsigned char values and EOF, so a negative char must be converted
// first.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Folded(c);
    return out;
}

// Waits frame by frame until `time` seconds of game clock have passed since the first step.
platform::Routine WaitGameTime(float time) {
    // Read when the routine first runs, not when it is created, so a delay before starting it does
    // not shorten the wait. A `time` of zero or less finishes without waiting a frame.
    const float started = platform::Engine::Get().Clock().Time();
    while (platform::Engine::Get().Clock().Time() - started < time)
        co_await platform::NextFrame{};
}

// Equal to `word` (lower case) with ASCII letters folded.
bool IsWord(std::string_view text, std::string_view word) {
    // Equal lengths are what make indexing `word` by positions of `text` valid below.
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (Folded(text[i]) != word[i]) return false;
    }
    return true;
}

// To the nearest integer, halves to the even neighbour; clamped to int, NaN as 0.
int RoundHalfEven(float value) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // So 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(static_cast<double>(value));  // the default mode: to even
    // The limits are compared as doubles, which hold both exactly, and before the cast, which is
    // undefined for values outside int.
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace

void GameActions::PlayAnimations(platform::SceneObject* gm, platform::AnimationStateMachine* an,
                                 std::string_view trigger, bool forceEnabled, int type, float value) {
    if (Extensions::IsNull(gm)) return;
    // Handles: activating runs game code, which may destroy either object.
    const platform::Ref<platform::SceneObject> object(gm);
    // A missing machine becomes an empty handle, so "enable" and "disable" still switch the object
    // without one.
    const platform::Ref<platform::AnimationStateMachine> machine(Extensions::IsNull(an) ? nullptr : an);
    if (IsWord(trigger, "disable")) {
        gm->SetActive(false);
        return;
    }
    if (IsWord(trigger, "enable")) {
        gm->SetActive(true);
        if (platform::AnimationStateMachine* live = machine.Get()) live->SetEnabled(true);
        return;
    }
    const int hash = platform::StringToHash(trigger);  // `trigger` may not outlive the activation
    if (forceEnabled) gm->SetActive(true);
    platform::SceneObject* target = object.Get();
    // Being switched on is not enough: under an inactive parent the object is still inactive in
    // the hierarchy, and no parameter is set. Without `forceEnabled`, an inactive object also ends
    // here.
    if (target == nullptr || !target->ActiveInHierarchy()) return;
    platform::AnimationStateMachine* live = machine.Get();
    if (live == nullptr) return;
    live->SetEnabled(true);
    live = machine.Get();  // enabling runs its hooks
    if (live == nullptr) return;
    // `type` is a plain int, so it may match no case; the machine has then been enabled but no
    // parameter changes.
    switch (static_cast<platform::ParameterKind>(type)) {
        case platform::ParameterKind::Float:
            live->SetFloat(hash, value);
            return;
        case platform::ParameterKind::Int:
            live->SetInteger(hash, RoundHalfEven(value));
            return;
        case platform::ParameterKind::Bool:
            live->SetBool(hash, value != 0.0f);
            return;
        case platform::ParameterKind::Trigger:
            live->SetTrigger(hash);
            return;
    }
}

void GameActions::PlayAnimations(platform::AnimationStateMachine* an, std::string_view trigger) {
    if (Extensions::IsNull(an)) return;
    // The object is taken from the machine, so `an` must be checked before this call; the check
    // inside the full form would come too late.
    PlayAnimations(&an->GetSceneObject(), an, trigger, true,
                   static_cast<int>(platform::ParameterKind::Trigger), 0.0f);
}

void GameActions::PlayAnimations(platform::SceneObject* gm, std::string_view trigger) {
    // A missing `gm` gives a null machine here and is then turned away by the full form.
    platform::AnimationStateMachine* an =
        Extensions::IsNull(gm) ? nullptr : gm->GetComponent<platform::AnimationStateMachine>();
    PlayAnimations(gm, an, trigger, true, static_cast<int>(platform::ParameterKind::Trigger), 0.0f);
}

// With `whole` false, an empty `wanted` is found at position 0 and so matches every name.
bool GameActions::NameMatches(std::string_view name, std::string_view wanted, bool caseSensitive,
                              bool whole) {
    if (caseSensitive) return whole ? name == wanted : name.find(wanted) != std::string_view::npos;
    const std::string a = Lower(name);
    const std::string b = Lower(wanted);
    return whole ? a == b : a.find(b) != std::string::npos;
}

void GameActions::PlaySound(platform::AudioSource* s, platform::AudioClip* clip) {
    if (Extensions::IsNull(s) || Extensions::IsNull(clip)) return;
    s->SetClip(clip);
    s->Play();
}

void GameActions::PlaySound(platform::AudioSource* s, const ClipList* clip, bool random) {
    if (clip == nullptr) return;
    if (random) {
        // An empty list has no index to draw, so it must leave before the random pick.
        if (clip->empty()) return;
        const int pick = platform::SharedRandom().Range(0, static_cast<int>(clip->size()));
        PlaySound(s, (*clip)[static_cast<size_t>(pick)].Get());
        return;
    }
    // By index, the source looked up again each time: a play may end the source or the list's owner.
    const platform::Ref<platform::AudioSource> source(s);
    // The first call may invalidate the raw `s`; once the source is gone, the handle yields null
    // and the remaining clips are skipped by the single clip form.
    for (size_t i = 0; i < clip->size(); ++i)
        PlaySound(source.Get(), (*clip)[i].Get());
}

platform::Routine GameActions::WaitEndOfFrame(Callback endCB) {
    co_await platform::EndOfFrame{};
    if (endCB) endCB();
}

platform::Routine GameActions::WaitNull(Callback endCB) {
    co_await platform::NextFrame{};
    if (endCB) endCB();
}

// `check` and `endCB` are taken by value and kept in the routine, so the caller's own copies may
// go away during the wait. What a lambda captured by reference must still outlive it.
platform::Routine GameActions::WaitUntil(std::function<bool()> check, Callback endCB) {
    // A missing predicate holds at once: there is nothing to wait for.
    if (check) co_await platform::Until(check);
    if (endCB) endCB();
}

platform::Routine GameActions::WaitUntil(std::function<bool()> check, DataCallback endCB,
                                         std::vector<std::any> datas) {
    if (check) co_await platform::Until(check);
    // The callback gets a reference to the routine's own list, so it must copy whatever it needs
    // after returning.
    if (endCB) endCB(datas);
}

platform::Routine GameActions::Timer(float time, Callback endCB) {
    co_await WaitGameTime(time);
    if (endCB) endCB();
}

// The wait is a nested routine, so the clock starts when this one first runs, not when Timer is
// called.
platform::Routine GameActions::Timer(float time, DataCallback endCB, std::vector<std::any> datas) {
    co_await WaitGameTime(time);
    if (endCB) endCB(datas);
}

}  // namespace Orvelle::Tools
