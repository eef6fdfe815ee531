/*
 * Builds recorders and the trigger interactions that call them, for tests to compare what arrived
 * and in which order. Recorders append to one list shared by the whole process, and nothing here
 * empties it, so notes carry over unless the caller clears them. Event entries name their method
 * by string, so "Note" and "Act" must match the names registered at the end.
 */
#include "game_fixture.h"

#include <utility>

#include "platform/authoring/reflect.h"

namespace game_test {

std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

void Recorder::Note(const std::string& what) { Notes().push_back(GetSceneObject().Name() + ":" + what); }

void Recorder::Act() {
    // The copy also keeps the running function alive if the code it runs assigns a new `act`. An
    // empty one does nothing.
    const std::function<void()> copy = act;
    if (copy) copy();
}

Orvelle::Gloamward::TriggerInteraction::Tuple NoteEntry(const std::string& id, Recorder& recorder,
                                                        const std::string& note) {
    Orvelle::Gloamward::TriggerInteraction::Tuple entry;
    entry.idTriggerType = id;
    platform::EventArg arg;
    // Note takes one string, so the argument is marked as a string and carried in the matching
    // field.
    arg.kind = platform::ArgKind::String;
    arg.stringValue = note;
    entry.events.Add(platform::Ref<platform::Object>(&recorder), "Note", arg);
    return entry;
}

Orvelle::Gloamward::TriggerInteraction::Tuple ActEntry(const std::string& id, Recorder& recorder) {
    Orvelle::Gloamward::TriggerInteraction::Tuple entry;
    entry.idTriggerType = id;
    // No argument is passed, since Act takes none.
    entry.events.Add(platform::Ref<platform::Object>(&recorder), "Act");
    return entry;
}

Orvelle::Gloamward::TriggerInteraction& NotingInteraction(platform::SceneObject& object,
                                                          std::initializer_list<std::string> ids) {
    // Made first because each entry refers to it. On an object named "Door", the id "open" ends up
    // as the note "Door:open".
    Recorder& recorder = object.AddComponent<Recorder>();
    auto& interaction = object.AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    for (const std::string& id : ids)
        interaction.interactions.push_back(NoteEntry(id, recorder, id));
    return interaction;
}

Orvelle::Gloamward::TriggerSelection Selection(Orvelle::Gloamward::TriggerInteraction* from,
                                               std::vector<std::string> ids,
                                               Orvelle::Gloamward::TriggerSelection::Conditions condition,
                                               float min, float max) {
    Orvelle::Gloamward::TriggerSelection selection;
    selection.typeCondition = condition;
    selection.min = min;
    selection.max = max;
    selection.from = platform::Ref<Orvelle::Gloamward::TriggerInteraction>(from);
    selection.triggerSelected = std::move(ids);
    return selection;
}

}  // namespace game_test

GW_REFLECT(game_test::Recorder, "Tests.Recorder", platform::Component)
    .Method("Note", &game_test::Recorder::Note)
    .Method("Act", &game_test::Recorder::Act);
