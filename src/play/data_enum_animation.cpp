/*
 * Resolves authored animation records and plays them. Each play first runs Init, which stores the
 * state machine and the parameter kind in the record; that kind then decides whether a delay
 * postpones the play or is handed on as its value. The plays end in the static Play, which passes
 * everything to GameActions::PlayAnimations. The GameActions forms near the end call back into the
 * record types, so a record given to GameActions goes through its own Play and comes out at
 * GameActions again.
 */
#include "play/data_enum_animation.h"

#include <utility>

#include "platform/core/random.h"
#include "runtime/coroutine_holder.h"
#include "runtime/game_actions.h"

namespace Orvelle::Tools {
namespace {

constexpr int kTrigger = static_cast<int>(platform::ParameterKind::Trigger);

// Resolves every record in place (Init calls no game code), then plays copies of them in order.
template <class Record>
void PlayEach(std::vector<Record>* records) {
    if (records == nullptr) return;
    for (Record& record : *records)
        record.Init();
    // Taken after the Init pass, so the copies start out resolved while the originals keep the
    // result for their next play.
    std::vector<Record> playing = *records;
    for (Record& record : playing)
        record.Play();
}

}  // namespace

void DataEnum_Animation::Init() {
    if (init) return;
    // Set before the lookup, so a lookup that finds nothing counts too: later plays do not search
    // again.
    init = true;
    if (platform::SceneObject* object = item.Get()) {
        animator = object->GetComponent<platform::AnimationStateMachine>();
    }
    platform::AnimationStateMachine* machine = animator.Get();
    if (machine == nullptr) return;
    const int count = machine->ParameterCount();
    for (int i = 0; i < count; ++i) {
        const platform::AnimatorParameterInfo parameter = machine->GetParameter(i);
        // Without a match `type` keeps its stored value, Trigger by default. That is also the
        // outcome for "enable" and "disable" unless the machine has a parameter of that name.
        if (parameter.name == trigger) {
            type = static_cast<int>(parameter.type);
            return;
        }
    }
}

void DataEnum_Animation::Play() {
    Init();
    Play(item.Get(), animator.Get(), trigger, forceEnabled, type, 0.0f);
}

void DataEnum_Animation::Play(platform::SceneObject* gm, platform::AnimationStateMachine* an,
                              std::string_view trigger, bool forceEnabled, int type, float value) {
    GameActions::PlayAnimations(gm, an, trigger, forceEnabled, type, value);
}

void DataEnum_Animation::PlayLater(float seconds) const {
    // The copy has the base type even when a derived record calls this, so the later Play is the
    // plain one with value 0 and adds no second delay. The callback owns the copy, so this record
    // may go before the timer ends.
    DataEnum_Animation later = *this;
    CoroutineHolder::HoldCoroutine(
        GameActions::Timer(seconds, [later = std::move(later)]() mutable { later.Play(); }));
}

void DataEnum_Animation_Delayed::Play() {
    Init();
    // Tested only after Init, which may have changed `type`. With a delay of 2, a trigger fires
    // two seconds later, while another kind of parameter is played at once with the value 2.
    if (type != kTrigger) {
        DataEnum_Animation::Play(item.Get(), animator.Get(), trigger, forceEnabled, type, delay);
        return;
    }
    PlayLater(delay);
}

void DataEnum_Animation_RandomDelayed::Play() {
    Init();
    // Drawn once per play, so a single number serves as either the value or the seconds: from
    // delay 1 and maxDelay 3 it might be 2.5.
    const float drawn = platform::SharedRandom().Range(delay, maxDelay);
    if (type != kTrigger) {
        DataEnum_Animation::Play(item.Get(), animator.Get(), trigger, forceEnabled, type, drawn);
        return;
    }
    PlayLater(drawn);
}

void AnimationTrigger::Play() {
    switch (typeClass) {
        case TypeTrigger::MinMax:
            DataEnum_Animation_RandomDelayed::Play();
            return;
        case TypeTrigger::Delayed:
            DataEnum_Animation_Delayed::Play();
            return;
        case TypeTrigger::Trigger:
            break;
    }
    // Reached for Trigger and also for a number outside the enumeration, which therefore plays at
    // once.
    DataEnum_Animation::Play();
}

void Extensions::Play(std::vector<AnimationTrigger>* triggers) { PlayEach(triggers); }

// The forms of GameActions over these records (declared with the rest of GameActions).
void GameActions::PlayAnimations(DataEnum_Animation& toPlay) { toPlay.Play(); }
void GameActions::PlayAnimations(DataEnum_Animation_Delayed& toPlay) { toPlay.Play(); }
void GameActions::PlayAnimations(DataEnum_Animation_RandomDelayed& toPlay) { toPlay.Play(); }
void GameActions::PlayAnimations(AnimationTrigger& toPlay) { toPlay.Play(); }
void GameActions::PlayAnimations(std::vector<AnimationTrigger>* toPlay) { PlayEach(toPlay); }
void GameActions::PlayAnimations(std::vector<DataEnum_Animation>* toPlay) { PlayEach(toPlay); }

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::DataEnum_Animation, "Orvelle.Tools.DataEnum_Animation")
    .Field("item", &Orvelle::Tools::DataEnum_Animation::item)
    .Field("trigger", &Orvelle::Tools::DataEnum_Animation::trigger)
    .Field("index", &Orvelle::Tools::DataEnum_Animation::index)
    .Field("animator", &Orvelle::Tools::DataEnum_Animation::animator)
    .Field("type", &Orvelle::Tools::DataEnum_Animation::type)
    .Field("forceEnabled", &Orvelle::Tools::DataEnum_Animation::forceEnabled);

GW_REFLECT(Orvelle::Tools::DataEnum_Animation_Delayed, "Orvelle.Tools.DataEnum_Animation_Delayed",
           Orvelle::Tools::DataEnum_Animation)
    .Field("delay", &Orvelle::Tools::DataEnum_Animation_Delayed::delay);

GW_REFLECT(Orvelle::Tools::DataEnum_Animation_RandomDelayed, "Orvelle.Tools.DataEnum_Animation_RandomDelayed",
           Orvelle::Tools::DataEnum_Animation_Delayed)
    .Field("maxDelay", &Orvelle::Tools::DataEnum_Animation_RandomDelayed::maxDelay);

GW_REFLECT(Orvelle::Tools::AnimationTrigger, "Orvelle.Tools.AnimationTrigger",
           Orvelle::Tools::DataEnum_Animation_RandomDelayed)
    .Field("typeClass", &Orvelle::Tools::AnimationTrigger::typeClass)
    .Check("typeClass", "a kind from 0 (Trigger) to 2 (MinMax)",
           [](const Orvelle::Tools::AnimationTrigger& t) {
               const int kind = static_cast<int>(t.typeClass);
               return kind >= 0 && kind <= 2;
           });
