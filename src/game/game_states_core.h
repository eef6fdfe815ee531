#pragma once
// `GameStatesCore<Able, Data>`: what both copies of `GameStates` share, the toolkit's (over
// `GameStatesDatabase`) and the game's (over `GameStatesData`). It keeps the live state-able
// components per state and, on a state change from A to B:
//   1. every live component registered for A gets OnStateDisable(B), in registration order;
//   2. the current state becomes B;
//   3. every live component registered for B gets OnStateEnable(A), in registration order.
// A component listed for both A and B is thus disabled, then enabled again; one listed for neither
// is not touched. Destroyed components are dropped from a list when it is walked.
//
// The copies differ only in what registering does afterwards (`AfterRegister`).

#include <string>
#include <utility>
#include <vector>

#include "game/state_lists.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools {

template <class Able, class Data>
class GameStatesCore {
  public:
    virtual ~GameStatesCore() = default;

    std::string currentState;  // the current state id
    StateLists<Able> objects;  // the registered components per state

    Data* gameStateData() const { return gameStateData_.Get(); }
    void gameStateData(Data* data) { gameStateData_ = platform::Ref<Data>(data); }

    void ChangeState(const std::string& newState) {
        if (newState == currentState) return;
        OnStateDisable(newState);
        std::string oldState = std::move(currentState);
        currentState = newState;
        OnStateEnable(oldState);
    }
    // Step 1 of a change: the components of the current state (being left) get OnStateDisable.
    void OnStateDisable(const std::string& newState) {
        objects.Walk(currentState, [&](Able& able) { able.OnStateDisable(newState); });
    }
    // Step 3 of a change: the components of the current state (just entered) get OnStateEnable.
    void OnStateEnable(const std::string& oldState) {
        objects.Walk(currentState, [&](Able& able) { able.OnStateEnable(oldState); });
    }

    // Adds `obj` to the list of each of `states` that this object knows; nothing when either is
    // missing.
    void Register(Able* obj, const std::vector<std::string>* states) {
        if (obj == nullptr || states == nullptr) return;
        objects.Add(*obj, *states);
        AfterRegister(*obj);
    }
    void Unregister(Able* obj, const std::vector<std::string>* states) {
        if (obj == nullptr || states == nullptr) return;
        objects.Remove(*obj, *states);
    }

  protected:
    // Reads the copy's default states asset: starts in its `defaultState`, with one empty list per
    // state it lists. Without such an asset there are no states and nothing registers.
    void Start(Data* data) {
        gameStateData(data);
        if (data == nullptr) return;
        currentState = data->defaultState;
        objects.Reset(data->GetIds());
    }
    virtual void AfterRegister(Able&) {}

  private:
    platform::Ref<Data> gameStateData_;
};

}  // namespace Orvelle::Tools
