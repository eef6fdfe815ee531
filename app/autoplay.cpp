/*
 * Steps a bot through the game frame by frame: BeforeFrame reads the game's state, moves step_ on
 * and, when a choice is due, queues a tap in fingers_. A pair runs from Look through AwaitFirst,
 * ChooseSecond, AwaitSecond and AwaitResult back to Look; with no level under way, Look seeks a
 * control and AwaitControl follows. Signal handlers run between frames and only record what
 * happened, such as the current level and the time of the last progress. waiting_ never steers the
 * bot, it only feeds Whereabouts. The engine must exist before the constructor runs, since that
 * reads its clock.
 */
#include "autoplay.h"

#include <fmt/format.h>

#include "game/background_loader.h"
#include "game/catalogue/level_data.h"
#include "game/game_signals.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace gloamward::app {
namespace {

using Orvelle::Gloamward::GameSignals;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Gloamward::ObjectGhost;
using Orvelle::Tools::Transition;

constexpr int32_t kFinger = 0;
// Seconds a child looks before the next tap.
constexpr float kThinkLeast = 0.2f;
constexpr float kThinkMost = 0.6f;
// Seconds a tap has to show its effect (a hiding place selected, a control acting) before the bot
// looks again.
constexpr float kAnswerSeconds = 1.0f;
// Seconds between two looks for a control while none is there.
constexpr float kControlLookEvery = 0.25f;
// Seconds the bot watches the closing scene before it looks for the way out.
constexpr float kWatchSeconds = 3.0f;

float Now() { return platform::Engine::Get().Clock().Time(); }

// Gone from the game for the bot: won, or never to hold a ghost.
bool Settled(const ObjectGhost& place) { return place.won || !place.triggered; }

// Every hiding place that holds a ghost has won it, once the ghosts are out.
bool LevelDone(const LevelManager& manager) {
    // Places without a ghost are passed over below, so before the dispatch a level whose places
    // are still empty would count as done.
    if (!manager.toDispatch) return false;
    for (const platform::Ref<ObjectGhost>& handle : manager.objectGhosts) {
        const ObjectGhost* place = handle.Get();
        // With four places, two won, one holding no ghost and one whose object is gone, the level
        // is done; a single unwon ghost makes it not done.
        if (place != nullptr && place->Ghost() != nullptr && !place->won) return false;
    }
    return true;
}

std::string NameOf(const platform::Ref<ObjectGhost>& place) {
    return place ? platform::log::Quoted(place->GetSceneObject().Name()) : std::string("(gone)");
}

}  // namespace

// One seed gives one sequence of draws. The body already takes the first of them through Think, so
// adding or moving a draw anywhere shifts those after it and changes how a seeded run plays.
Autoplay::Autoplay(uint32_t seed) : random_(seed ^ 0x6175746f706c6179ull) {
    candidates_.reserve(16);
    ListenToTheGame(true);
    Transition::observers.Add(Transition::Observer::Bind<&Autoplay::OnTransition>(this));
    // Starts the stall count at the present time. With the clock already at 75 seconds, a
    // lastProgress_ of 0 would make Stuck true at once.
    lastProgress_ = Now();
    thinkUntil_ = Now() + Think();
}

Autoplay::~Autoplay() {
    ListenToTheGame(false);
    // The observer is bound to this object, so it must go before the object does. Remove gets a
    // newly built binding and has to match it with the one added in the constructor.
    Transition::observers.Remove(Transition::Observer::Bind<&Autoplay::OnTransition>(this));
}

// Constructor and destructor share this one list, so a signal added here is also released at the
// end; a subscription left behind would call into a destroyed bot.
void Autoplay::ListenToTheGame(bool subscribe) {
    GameSignals::levelStarted.Listen<&Autoplay::OnLevelStarted>(this, subscribe);
    GameSignals::ghostsDispatched.Listen<&Autoplay::OnAnySignal>(this, subscribe);
    GameSignals::selected.Listen<&Autoplay::OnSelected>(this, subscribe);
    GameSignals::pairCompared.Listen<&Autoplay::OnPairCompared>(this, subscribe);
    GameSignals::pairCounted.Listen<&Autoplay::OnPairCounted>(this, subscribe);
    GameSignals::progressionStepFired.Listen<&Autoplay::OnStep>(this, subscribe);
    GameSignals::gameEnded.Listen<&Autoplay::OnGameEnded>(this, subscribe);
}

// The limit itself still passes: with the last progress at 100, the bot is stuck only once the
// clock is past 160.
bool Autoplay::Stuck() const { return !finished_ && Now() - lastProgress_ > kStallSeconds; }

void Autoplay::Progress() { lastProgress_ = Now(); }

float Autoplay::Think() { return random_.Range(kThinkLeast, kThinkMost); }

void Autoplay::BeforeFrame() {
    if (finished_) return;
    const float now = Now();
    const platform::Scene& active = platform::Engine::Get().Scenes().ActiveScene();
    // OnGameEnded only raises a flag, so the scene and the time are taken here, in the first frame
    // after it. Zero means not taken yet; once set, the value must stay, because leaving the
    // closing scene is noticed by comparing with it.
    if (gameEnded_ && closingScene_ == 0) {
        closingScene_ = active.GetHashCode();
        endedAt_ = now;
    }
    // Asks the screen for its present state instead of relying on the phase it announced. Standing
    // before the exit test, this keeps the run from finishing while the next scene is still
    // loading.
    if (const Transition* screen = screen_.Get(); screen != nullptr && screen->loading) {
        // Whatever was under way, the scene is about to change under it.
        step_ = Step::Look;
        waiting_ = Waiting::Transition;
        return;
    }
    if (closingScene_ != 0 && active.GetHashCode() != closingScene_ && active.IsLoaded()) {
        finished_ = true;
        return;
    }
    // One gate serves the pauses of all steps. The scene tests stand above it, so a pause never
    // delays noticing a transition or the end.
    if (now < thinkUntil_) return;

    switch (step_) {
        case Step::Look:
            Look(now);
            return;
        case Step::AwaitFirst: {
            ObjectGhost* first = first_.Get();
            if (first == nullptr) {
                step_ = Step::Look;
            } else if (first->triggered) {
                Saw(*first);
                step_ = Step::ChooseSecond;
                thinkUntil_ = now + Think();
            } else if (now > deadline_) {
                step_ = Step::Look;  // the tap came to nothing: look again
            }
            return;
        }
        case Step::ChooseSecond:
            ChooseSecond(now);
            return;
        case Step::AwaitSecond: {
            ObjectGhost* second = second_.Get();
            if (second == nullptr) {
                // Only the second choice is made again, the first place stays part of the pair.
                // ChooseSecond goes back to Look by itself if the first has closed meanwhile.
                step_ = Step::ChooseSecond;
            } else if (second->triggered) {
                Saw(*second);
                step_ = Step::AwaitResult;
                waiting_ = Waiting::Comparison;
            } else if (now > deadline_) {
                step_ = Step::ChooseSecond;
            }
            return;
        }
        case Step::AwaitResult: {
            ObjectGhost* first = first_.Get();
            ObjectGhost* second = second_.Get();
            if (first == nullptr || second == nullptr) {
                // Both places were seen triggered before this step, so they settle either by being
                // won or by closing again after a miss. There is no deadline here; a comparison
                // that never ends shows up through Stuck.
                step_ = Step::Look;
            } else if (Settled(*first) && Settled(*second)) {
                // A won pair left in memory could keep coming first from KnownPair and hide a
                // later pair, as StartPair asks only once. After a miss the memories stay, which
                // is what lets the bot find the match later.
                if (first->won) memory_.Forget(first->Id());
                if (second->won) memory_.Forget(second->Id());
                step_ = Step::Look;
                thinkUntil_ = now + Think();
            }
            return;
        }
        case Step::AwaitControl:
            // A changed scene means the tap worked, a passed deadline that it did not; Look judges
            // the new situation in both cases. A tap at 20.0 is given up in the first frame past
            // 21.0.
            if (active.GetHashCode() != sceneAtTap_ || now > deadline_) step_ = Step::Look;
            return;
    }
}

void Autoplay::Look(float now) {
    LevelManager* manager = started_.Get();
    // started_ still points at a level after its last pair, so LevelDone has to decide here.
    // Without a level, null goes on to LookForControl, which then wants a Play control.
    if (manager != nullptr && !LevelDone(*manager)) {
        StartPair(*manager, now);
        return;
    }
    LookForControl(manager, now);
}

void Autoplay::GatherCandidates(const LevelManager& manager, const ObjectGhost* except) {
    candidates_.clear();
    // Before the dispatch a missing ghost says nothing about a place, so it stays a candidate;
    // otherwise a level with no ghosts out yet would offer nothing to tap.
    const bool dispatched = manager.toDispatch.has_value();
    for (const platform::Ref<ObjectGhost>& handle : manager.objectGhosts) {
        ObjectGhost* place = handle.Get();
        if (place == nullptr || place == except || place->won || place->triggered) continue;
        if (dispatched && place->Ghost() == nullptr) continue;  // holds nothing, and never will
        if (!place->IsActiveAndEnabled()) continue;
        platform::Vector2 point;
        // A place without a screen point cannot be tapped. The point is dropped here, as the
        // chosen place is asked again just before its tap.
        if (ScreenPointOf(place->GetSceneObject(), point)) candidates_.push_back(place);
    }
}

// Turns a remembered id back into a place, but only among those that can be tapped now; a won,
// open or vanished place gives nullptr and the caller falls back. GatherCandidates must have run
// in the same frame.
ObjectGhost* Autoplay::Candidate(platform::ObjectId place) const {
    for (ObjectGhost* candidate : candidates_) {
        if (candidate->Id() == place) return candidate;
    }
    return nullptr;
}

ObjectGhost* Autoplay::PickUnknown() {
    if (candidates_.empty()) return nullptr;
    size_t unknown = 0;
    for (const ObjectGhost* candidate : candidates_)
        unknown += memory_.Knows(candidate->Id()) ? 0 : 1;
    // With everything remembered, any candidate will do. The draw is used as an index, so Range
    // must leave out its upper bound.
    if (unknown == 0)
        return candidates_[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates_.size())))];
    // Draws a position among the unknown candidates, then walks to it. With A, B, C, D and only B
    // known, the pick is 0 to 2; a pick of 1 passes A, skips B without counting it and returns C.
    int pick = random_.Range(0, static_cast<int>(unknown));
    for (ObjectGhost* candidate : candidates_) {
        if (memory_.Knows(candidate->Id())) continue;
        if (pick-- == 0) return candidate;
    }
    return nullptr;
}

void Autoplay::StartPair(LevelManager& manager, float now) {
    // Fading comes before the memory is asked, so a pair known until now may be lost for this
    // turn.
    memory_.Fade(random_);
    GatherCandidates(manager, nullptr);
    ObjectGhost* first = nullptr;
    planned_ = {};
    if (const auto known = memory_.KnownPair()) {
        ObjectGhost* a = Candidate(known->first);
        ObjectGhost* b = Candidate(known->second);
        // Both places must be open to a tap now, or the plan is dropped and PickUnknown decides.
        // The second is kept as a Ref because candidates_ is rebuilt before its turn.
        if (a != nullptr && b != nullptr) {
            first = a;
            planned_ = platform::Ref<ObjectGhost>(b);
        }
    }
    if (first == nullptr) first = PickUnknown();
    platform::Vector2 point;
    if (first == nullptr || !ScreenPointOf(first->GetSceneObject(), point)) {
        // step_ stays at Look, so the next frame tries again, while the stall count runs on.
        waiting_ = Waiting::NoPlace;
        return;
    }
    first_ = platform::Ref<ObjectGhost>(first);
    second_ = {};
    Tap(point);
    step_ = Step::AwaitFirst;
    waiting_ = Waiting::PlaceAnswer;
    deadline_ = now + kAnswerSeconds;
}

void Autoplay::ChooseSecond(float now) {
    ObjectGhost* first = first_.Get();
    LevelManager* manager = started_.Get();
    // The game may have closed the first place during the pause; a tap now would open a new pair
    // instead of completing this one.
    if (first == nullptr || !first->triggered || manager == nullptr) {
        step_ = Step::Look;
        return;
    }
    GatherCandidates(*manager, first);
    ObjectGhost* second = planned_ ? Candidate(planned_.Id()) : nullptr;
    if (second == nullptr && first->Ghost() != nullptr) {
        // The place just opened was itself remembered with this kind, so it is excepted, or it
        // could come back as its own partner.
        if (const auto remembered = memory_.PlaceOf(first->Ghost()->Identifier(), first->Id()))
            second = Candidate(*remembered);
    }
    if (second == nullptr) second = PickUnknown();
    platform::Vector2 point;
    if (second == nullptr || !ScreenPointOf(second->GetSceneObject(), point)) {
        waiting_ = Waiting::NoPlace;
        return;
    }
    second_ = platform::Ref<ObjectGhost>(second);
    Tap(point);
    step_ = Step::AwaitSecond;
    waiting_ = Waiting::PlaceAnswer;
    deadline_ = now + kAnswerSeconds;
}

void Autoplay::LookForControl(LevelManager* manager, float now) {
    // Only a level that is done comes here with its manager.
    const bool levelDone = manager != nullptr;
    if (gameEnded_) {
        waiting_ = Waiting::Celebration;
        // If the end was noticed at 100.0, controls are looked for from 103.0 on.
        if (now - endedAt_ < kWatchSeconds) return;
    }
    if (now < nextControlLook_) return;
    nextControlLook_ = now + kControlLookEvery;

    // In a level that is done, a scene other than the menu is the way on (the menu is giving up).
    static const std::string kNoScene;
    const Orvelle::Gloamward::LevelData* list = Orvelle::Gloamward::BackgroundLoader::ToLoad();
    // Both arms are existing strings, so the reference binds to one of them without a copy;
    // kNoScene is static to give it something lasting when there is no list.
    const std::string& menu = list != nullptr ? list->mapScene : kNoScene;
    const LeadingControl* chosen = nullptr;
    for (const LeadingControl& control : controls_.Find()) {
        // The first match wins, so the order of Find() decides between several. After a finished
        // level, a Scene control leading to the menu is passed over and a NextLevel control behind
        // it is taken.
        const bool wanted = gameEnded_  ? control.lead == Lead::Scene
                            : levelDone ? control.lead == Lead::NextLevel ||
                                              (control.lead == Lead::Scene && *control.scene != menu)
                            : manager == nullptr ? control.lead == Lead::Play
                                                 : false;
        if (wanted) {
            chosen = &control;
            break;
        }
    }
    if (chosen == nullptr) {
        waiting_ = gameEnded_           ? Waiting::NothingLeaves
                   : levelDone          ? Waiting::NothingNext
                   : manager == nullptr ? Waiting::NothingStarts
                                        : Waiting::LevelNotStarted;
        return;
    }
    control_ = chosen->object;
    Tap(chosen->point);
    // Remembered so that AwaitControl can tell a scene change from a tap without effect.
    sceneAtTap_ = platform::Engine::Get().Scenes().ActiveScene().GetHashCode();
    step_ = Step::AwaitControl;
    waiting_ = Waiting::ControlAnswer;
    deadline_ = now + kAnswerSeconds;
}

void Autoplay::Tap(platform::Vector2 point) {
    // Queued together, the lift reaches the game one frame after the press.
    fingers_.TouchBegin(kFinger, point);
    fingers_.TouchEnd(kFinger, point);
}

// An opened place without a ghost adds no memory, so PickUnknown does not count it as known on its
// account.
void Autoplay::Saw(ObjectGhost& place) {
    if (const Orvelle::Gloamward::Ghost* ghost = place.Ghost()) memory_.Saw(place.Id(), ghost->Identifier());
}

void Autoplay::OnLevelStarted(LevelManager& manager) {
    started_ = platform::Ref<LevelManager>(&manager);
    // Memories belong to the places of the level before; kept, they could only produce pairs that
    // are no candidates here.
    memory_.Clear();
    Progress();
}

void Autoplay::OnPairCompared(ObjectGhost&, ObjectGhost&, bool won) {
    // The conditional yields the member itself, not a copy, so the increment lands in pairs_ or
    // misses_.
    ++(won ? pairs_ : misses_);
    Progress();
}

void Autoplay::OnPairCounted(LevelManager& manager) {
    // counted_ makes a level count once, even if further pairs are signalled after it is done.
    if (counted_.Get() != &manager && LevelDone(manager)) {
        counted_ = platform::Ref<LevelManager>(&manager);
        ++levels_;
    }
    Progress();
}

void Autoplay::OnTransition(Transition& screen, Transition::TransitionState) {
    screen_ = platform::Ref<Transition>(&screen);
    Progress();
}

void Autoplay::OnGameEnded() {
    gameEnded_ = true;
    Progress();
}

std::string Autoplay::Whereabouts() const {
    const platform::Scene& active = platform::Engine::Get().Scenes().ActiveScene();
    std::string where = "in scene " + platform::log::Quoted(active.Name());
    if (const LevelManager* manager = started_.Get()) {
        where += fmt::format(" (level {}, {} of {} hiding places won)", manager->actualLevel,
                             manager->WinGhost(), manager->TotalGhosts());
    }
    switch (waiting_) {
        case Waiting::Starting:
            return where + ": starting";
        case Waiting::Transition:
            return where + ": waiting for the transition screen to open";
        case Waiting::PlaceAnswer: {
            // Both taps on places share this reason, so step_ tells which of the two is meant.
            const platform::Ref<ObjectGhost>& place = step_ == Step::AwaitFirst ? first_ : second_;
            return where + ": hiding place " + NameOf(place) + " does not answer its tap";
        }
        case Waiting::Comparison:
            return where + ": waiting for the pair " + NameOf(first_) + " and " + NameOf(second_) +
                   " to be compared (their ghosts' animations to end)";
        case Waiting::NoPlace:
            return where + ": no hiding place left to tap";
        case Waiting::NothingStarts:
            return where + ": nothing on screen starts the game";
        case Waiting::NothingNext:
            return where + ": the level is done and nothing on screen leads to the next one";
        case Waiting::NothingLeaves:
            return where + ": the game has ended and nothing leads out of the closing scene";
        case Waiting::Celebration:
            return where + ": watching the closing scene, which does not end";
        case Waiting::ControlAnswer: {
            const platform::SceneObject* control = control_.Get();
            return where + ": " +
                   (control ? platform::log::Quoted(control->Name()) : std::string("a control")) +
                   " does not answer its tap";
        }
        case Waiting::LevelNotStarted:
            return where + ": the level was never started";
    }
    return where;
}

}  // namespace gloamward::app
