/*
 * Builds a small memory level for the tests and drives it through taps, ended animations and
 * frames. SetUp writes the ghost templates and the catalogue that names them, Build makes the
 * manager and its hiding places, and Start hands the manager a level list, so the calls go in that
 * order. A place's position in the shared list is the index that Tap, Ready, PlayPair and Pairs
 * work with.
 */
#include "level_fixture.h"

#include <algorithm>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace game_test {

namespace {

// A ghost template whose selections fire its own interaction, which notes the id.
std::string GhostTemplate(bool onChild) {
    // The numbers are component ids within the template: the ghost's selections fire interaction
    // 3, whose events call recorder 2. The ids read the same whether the ghost sits beside them or
    // on the child.
    const std::string ghost = R"({"id": 4, "type": "Orvelle.Gloamward.Ghost", "fields": {
        "onTouch": [{"from": 3, "triggerSelected": ["shown"]}],
        "onWin": [{"from": 3, "triggerSelected": ["won"]}],
        "onFail": [{"from": 3, "triggerSelected": ["failed"]}]}})";
    std::string notes = R"({"id": 2, "type": "Tests.Recorder"},
        {"id": 3, "type": "Orvelle.Gloamward.TriggerInteraction", "fields": {"interactions": [)";
    const char* ids[] = {"shown", "won", "failed"};
    for (int i = 0; i < 3; ++i) {
        notes += std::string(i > 0 ? "," : "") + R"({"idTriggerType": ")" + ids[i] +
                 R"(", "events": [{"target": 2, "method": "Note", "arg": ")" + ids[i] + R"("}]})";
    }
    notes += "]}}";
    if (!onChild) return R"({"root": {"components": [)" + notes + "," + ghost + "]}}";
    return R"({"root": {"components": [)" + notes + R"(], "children": [{"name": "Body", "components": [)" +
           ghost + "]}]}}";
}

}  // namespace

void LevelTest::SetUp() {
    CatalogueTest::SetUp();
    Notes().clear();
    std::string data;
    for (int k = 0; k < kKinds; ++k) {
        WriteResource("Ghosts/" + KindName(k) + ".prefab", GhostTemplate(k == 1));
        data += std::string(k > 0 ? "," : "") + R"({"prefab": "Ghosts/)" + KindName(k) + R"(", "id": ")" +
                KindId(k) + R"(", "name": "Kind )" + std::to_string(k) + R"("})";
    }
    WriteAsset("Catalogues/GhostsData", "Orvelle.Gloamward.GhostsData", R"({"data": [)" + data + "]}");
}

void LevelTest::TearDown() {
    Notes().clear();
    CatalogueTest::TearDown();
}

void LevelTest::Build(int count, platform::SceneObject* parent) {
    manager = &platform::SceneObject::Create("Level").AddComponent<Orvelle::Gloamward::LevelManager>();
    for (int i = 0; i < count; ++i)
        AddPlace(parent);
}

Orvelle::Gloamward::ObjectGhost& LevelTest::AddPlace(platform::SceneObject* parent) {
    // Name and position both use the list's size before the new place is pushed, so the third
    // place is "Place 2" at x = 4.
    platform::SceneObject& object = platform::SceneObject::Create("Place " + std::to_string(places.size()));
    if (parent != nullptr) object.SetParent(parent, false);
    object.GetTransform().SetPosition({2.0f * static_cast<float>(places.size()), 0, 0});
    // Created inactive, so that its authored fields are in place when it registers.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>();
    auto& results = object.AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    results.interactions = {NoteEntry("won", recorder, "won"), NoteEntry("failed", recorder, "failed")};
    auto& place = object.AddComponent<Orvelle::Gloamward::ObjectGhost>();
    place.hotspot = {0, 1, 0};
    place.onWin = {Selection(&results, {"won"})};
    place.onFail = {Selection(&results, {"failed"})};
    object.SetActive(true);
    places.push_back(&place);
    return place;
}

void LevelTest::Start(int kinds) {
    // InitLevel takes a plain pointer, so the list is kept in a member that outlives this call.
    levels = std::make_unique<Orvelle::Gloamward::LevelData>();
    Orvelle::Gloamward::LevelData::Tuple level;
    level.scenes = {"Test"};
    for (int k = 0; k < kinds; ++k)
        level.selectionGhost.push_back(KindId(k));
    levels->levels = {level};
    manager->InitLevel(levels.get(), 0);
}

void LevelTest::Ready(std::initializer_list<int> of) {
    for (const int place : of) {
        if (Orvelle::Gloamward::Ghost* ghost = GhostOf(place)) ghost->OnAnimationEnd();
    }
}

void LevelTest::Frames(int count) { platform::Engine::Get().RunFrames(count); }

// The first Ready ends the animations started by the taps, the second those started by the
// comparison. The frame between them is needed, since the results do not play until the pair has
// been compared.
void LevelTest::PlayPair(int a, int b) {
    Tap(a);
    Tap(b);
    Ready({a, b});
    Frames();  // compared: the ghosts' results play
    Ready({a, b});
    Frames();  // the hiding places' results
}

std::vector<std::pair<int, int>> LevelTest::Pairs() const {
    // The map orders the groups by kind, not by place, hence the sort below. With kind 7 at places
    // 1 and 4 and kind 9 at 0 and 3, the map yields (1,4), (0,3) and the result is (0,3), (1,4).
    std::map<int32_t, std::vector<int>> byKind;
    for (size_t i = 0; i < places.size(); ++i) {
        if (const Orvelle::Gloamward::Ghost* ghost = places[i]->Ghost())
            byKind[ghost->Identifier()].push_back(static_cast<int>(i));
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [kind, at] : byKind) {
        // A kind held by one place, or by more than two, gives no pair.
        if (at.size() == 2) pairs.emplace_back(at[0], at[1]);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace game_test
