#pragma once
// Small pieces for the tests of the memory game: a `Recorder` component whose methods event lists
// call (it notes what reached it, or runs game code the test gives it), and builders of trigger
// interactions and selections as scene authoring makes them.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/trigger_interaction.h"
#include "game/trigger_selection.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace game_test {

// Everything the recorders noted, in order.
std::vector<std::string>& Notes();

class Recorder : public platform::Component {
  public:
    // Notes "<object name>:<what>".
    void Note(const std::string& what);
    // Runs `act` (a copy: it may destroy this recorder).
    void Act();
    std::function<void()> act;
};

// An entry answering `id` whose event list notes `note` on `recorder`.
Orvelle::Gloamward::TriggerInteraction::Tuple NoteEntry(const std::string& id, Recorder& recorder,
                                                        const std::string& note);
// An entry answering `id` whose event list calls `recorder`'s Act.
Orvelle::Gloamward::TriggerInteraction::Tuple ActEntry(const std::string& id, Recorder& recorder);

// A trigger interaction on `object` with a recorder beside it, answering each id of `ids` with a
// note "<id>" on that recorder.
Orvelle::Gloamward::TriggerInteraction& NotingInteraction(platform::SceneObject& object,
                                                          std::initializer_list<std::string> ids);

// A selection of `ids` aimed at `from`.
Orvelle::Gloamward::TriggerSelection Selection(Orvelle::Gloamward::TriggerInteraction* from,
                                               std::vector<std::string> ids,
                                               Orvelle::Gloamward::TriggerSelection::Conditions condition =
                                                   Orvelle::Gloamward::TriggerSelection::Conditions::Default,
                                               float min = 0.0f, float max = 0.0f);

}  // namespace game_test
