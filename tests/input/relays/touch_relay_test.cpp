// Touch relays receive presses and releases from the input loop and relay them to their lists:
// trigger selections in the game's copy, selectors in the sibling copy. A hiding place's relay is
// how a finger reaches the memory game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "game/catalogue/level_data.h"
#include "game/game_states.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "game/toolkit_game_states.h"
#include "game/trigger_interaction.h"
#include "input/relays/on_touch.h"
#include "input/relays/toolkit_on_touch.h"
#include "input/touch_event_manager.h"
#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "play/interaction.h"

namespace relay_test {

// What the relays' lists reached, as "<object>:<what>".
std::vector<std::string>& Notes() {
    // One list serves every recorder and outlives the objects that write to it, so a test can
    // still read its notes after the scene that made them is gone. It also outlives the test,
    // which is why the fixtures clear it.
    static std::vector<std::string> notes;
    return notes;
}

// Stands at the end of a relay's chain: Note leaves a trace to compare with, Act runs whatever the
// test has put in `act`.
class Recorder : public platform::Component {
  public:
    // The object's name comes first so that two relays in one scene can be told apart:
    // Note("press") on the object "lamp" adds "lamp:press".
    void Note(const std::string& what) { Notes().push_back(GetSceneObject().Name() + ":" + what); }
    void Act() {
        // The action may load a scene, which destroys this recorder and its `act` while the action
        // is still running. The copy on the stack keeps the running function alive, and no member
        // may be touched after the call.
        const std::function<void()> copy = act;
        if (copy) copy();
    }
    std::function<void()> act;
};

}  // namespace relay_test

// The event lists find these methods by the strings "Note" and "Act", so a method renamed here
// must be renamed in each Add call as well.
GW_REFLECT(relay_test::Recorder, "Tests.RelayRecorder", platform::Component)
    .Method("Note", &relay_test::Recorder::Note)
    .Method("Act", &relay_test::Recorder::Act);

namespace relay_test {
namespace {

using Orvelle::Gloamward::TriggerInteraction;
using Orvelle::Gloamward::TriggerSelection;
using Orvelle::Tools::TouchEventManager;
using platform::Engine;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;
using Strings = std::vector<std::string>;

// Wraps a fixed string as the argument an event list hands to Note; `kind` has to agree with the
// field that is filled in.
platform::EventArg Text(const std::string& text) {
    platform::EventArg arg;
    arg.kind = platform::ArgKind::String;
    arg.stringValue = text;
    return arg;
}

// The shipped game states: the game's relays are on in the state Game (the game's start), the
// sibling copy's in Menu (the toolkit's start).
void Frame(int count = 1) { Engine::Get().RunFrames(count); }

// Each test builds its relays in code, moves scripted fingers and steps frames, then checks two
// things: the notes left by the lists, and the number of subscriptions on the manager's OnRelease,
// which shows which presses are still open.
class TouchRelays : public test::CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        Notes().clear();
        const auto shipped = std::filesystem::path(GLOAMWARD_CONTENT_DIR) / "resources";
        // The tests switch states by their position in these shipped files (0 is Game, 1 is Menu),
        // so reordering the states there changes what the tests do.
        for (const char* path : {"Catalogues/GameStatesData.asset", "Catalogues/GameStatesDatabase.asset"}) {
            std::ifstream file(shipped / path);
            WriteResource(path, std::string(std::istreambuf_iterator<char>(file), {}));
        }
        // The input system is given the address of a fixture member, so TearDown has to take it
        // back before the fixture is destroyed.
        platform::Input::Get().SetBackend(&fingers);
        SceneObject& eye = SceneObject::Create("camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
        camera->projection = platform::Camera::Projection::Orthographic;
        // A plain pointer that does not survive a scene change; the test that loads a scene
        // watches the manager through a Ref instead.
        manager = TouchEventManager::Instance();
    }
    void TearDown() override {
        platform::Input::Get().SetBackend(nullptr);
        Notes().clear();
        CatalogueTest::TearDown();
    }

    // Scripted fingers are placed in screen coordinates while the tests think in world positions,
    // so each press on an object goes through the camera.
    Vector2 Over(Vector3 world) const { return camera->WorldToScreenPoint(world).xy(); }
    // A tappable object at `position` with a recorder and an interaction noting "press" and
    // "release".
    static SceneObject& Tappable(const std::string& name, Vector3 position) {
        SceneObject& object = SceneObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<platform::BoxCollider2D>();
        Recorder& recorder = object.AddComponent<Recorder>();
        auto& interaction = object.AddComponent<TriggerInteraction>();
        // The id serves twice, as the trigger type a selection asks for and as the text noted.
        // `entry` refers into the growing list, so it is used up before the next turn adds
        // another.
        for (const char* id : {"press", "release"}) {
            TriggerInteraction::Tuple& entry = interaction.interactions.emplace_back();
            entry.idTriggerType = id;
            entry.events.Add(platform::Ref<platform::Object>(&recorder), "Note", Text(id));
        }
        return object;
    }
    // Looks up the interaction on the object itself, so the object must have its
    // TriggerInteraction before this is called, as one made by Tappable does.
    static TriggerSelection Fires(SceneObject& object, const char* id) {
        TriggerSelection selection;
        selection.from = platform::Ref<TriggerInteraction>(object.GetComponent<TriggerInteraction>());
        selection.triggerSelected = {id};
        return selection;
    }
    // The game's relay on a tappable object.
    static Orvelle::Gloamward::OnTouch& Relay(const std::string& name, Vector3 position) {
        SceneObject& object = Tappable(name, position);
        auto& relay = object.AddComponent<Orvelle::Gloamward::OnTouch>();
        relay.onPress = {Fires(object, "press")};
        relay.onRelease = {Fires(object, "release")};
        return relay;
    }

    platform::ScriptedInputBackend fingers;
    platform::Camera* camera = nullptr;
    TouchEventManager* manager = nullptr;
};

TEST_F(TouchRelays, APressFiresThePressListAndTheSameFingersReleaseTheReleaseList) {
    auto& relay = Relay("lamp", {0, 0, 0});
    // Finger 3 rather than 0, so that the id read back below can be seen to come from the finger.
    fingers.TouchBegin(3, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(Notes(), Strings{"lamp:press"});
    EXPECT_EQ(relay.IdInterraction(), 3);
    // The press itself subscribes the relay to OnRelease, and the release removes it again: the
    // count goes from 0 to 1 and back to 0.
    EXPECT_EQ(manager->OnRelease.Count(), 1u);
    fingers.TouchEnd(3);
    Frame();
    EXPECT_EQ(Notes(), (Strings{"lamp:press", "lamp:release"}));
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
}

// The relay, newly subscribed by finger 1's press, hears finger 2's release in the same frame. It
// gives up its subscription whoever was lifted, but fires its release list just for its own
// finger, and 2 is not 1.
TEST_F(TouchRelays, AnotherFingersReleaseInTheSameDispatchEndsThePressWithoutItsRelease) {
    Relay("lamp", {0, 0, 0});
    fingers.TouchBegin(2, {10, 10});  // over nothing: makes Press the first type ever collected
    Frame(2);
    fingers.TouchEnd(2);
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();  // Press is visited before Release: the new subscription meets finger 2's release
    EXPECT_EQ(Notes(), Strings{"lamp:press"});
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
    // No subscription is left by now, so lifting the finger that did press the lamp reaches
    // nobody.
    fingers.TouchEnd(1);
    Frame();
    EXPECT_EQ(Notes(), Strings{"lamp:press"}) << "the press had already ended";
}

TEST_F(TouchRelays, PausingTheManagerCancelsEveryPressWithoutFiringItsRelease) {
    Relay("lamp", {0, 0, 0});
    Relay("bell", {3, 0, 0});
    fingers.TouchBegin(0, Over({0, 0, 0}));
    fingers.TouchBegin(1, Over({3, 0, 0}));
    Frame();
    EXPECT_EQ(manager->OnRelease.Count(), 2u);
    // Pausing drops both subscriptions at once, from 2 to 0. Resuming does not bring them back, so
    // the two lifts that follow add no notes.
    manager->Pause();
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
    manager->Resume();
    fingers.TouchEnd(0);
    fingers.TouchEnd(1);
    Frame();
    EXPECT_EQ(Notes(), (Strings{"lamp:press", "bell:press"}));
}

TEST_F(TouchRelays, ARelayPressedTwiceDropsOneSubscriptionPerReleaseRecordItReceives) {
    auto& relay = Relay("drum", {0, 0, 0});
    fingers.TouchBegin(0, Over({0, 0, 0}));
    // A tenth of a unit from the centre is still over the same collider, so both fingers press one
    // relay, which then holds two subscriptions but remembers one finger.
    fingers.TouchBegin(1, Over({0.1f, 0, 0}));
    Frame();
    EXPECT_EQ(manager->OnRelease.Count(), 2u);
    EXPECT_EQ(relay.IdInterraction(), 1) << "the last press";
    // Subscribed twice, the relay receives finger 0's release twice and drops both; finger 0 is
    // not its last press, so neither fires.
    fingers.TouchEnd(0);
    Frame();
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
    // Finger 1 is the one the relay remembers, but its subscriptions went with finger 0's release,
    // so the release list stays silent here too.
    fingers.TouchEnd(1);
    Frame();
    EXPECT_EQ(Notes(), (Strings{"drum:press", "drum:press"}));
}

TEST_F(TouchRelays, ADisabledRelayOrOneTheGameStatesSwitchedOffGetsNoPress) {
    auto& off = Relay("off", {0, 0, 0});
    off.SetEnabled(false);
    // Placed 3 units away so that the press at the origin meets the disabled relay alone; this one
    // is kept for the state changes below.
    Relay("state", {3, 0, 0});
    Frame();  // first frames: the relays register with the game states
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    fingers.TouchEnd(0);
    Frame();
    EXPECT_TRUE(Notes().empty());

    Orvelle::Gloamward::GameStates* states = Orvelle::Gloamward::GameStates::Instance();
    ASSERT_NE(states, nullptr);
    const std::vector<std::string>& ids = states->gameStateData()->enumCorresp;
    states->ChangeState(ids[1]);  // Menu: the game's relays are off
    fingers.TouchBegin(1, Over({3, 0, 0}));
    Frame();
    EXPECT_TRUE(Notes().empty());
    // The finger is lifted before the state changes back, so the note expected at the end can come
    // from finger 2's new press and from nothing earlier.
    fingers.TouchEnd(1);
    Frame();
    states->ChangeState(ids[0]);
    fingers.TouchBegin(2, Over({3, 0, 0}));
    Frame();
    EXPECT_EQ(Notes(), Strings{"state:press"});
}

TEST_F(TouchRelays, TheSiblingCopyFiresSelectorsAndFollowsTheToolkitsStates) {
    SceneObject& chest = Tappable("chest", {0, 0, 0});
    auto& controller = chest.AddComponent<Orvelle::Tools::InteractionController>();
    for (const char* id : {"open", "close"}) {
        // The container's id is what the selectors below name. The chest also carries the "press"
        // and "release" entries from Tappable, but no selector asks for them, so they leave no
        // notes.
        Orvelle::Tools::InteractionContainer& container = controller.Resources().emplace_back(id);
        container.events.Add(platform::Ref<platform::Object>(chest.GetComponent<Recorder>()), "Note",
                             Text(id));
    }
    auto& relay = chest.AddComponent<Orvelle::Tarnstep::OnTouch>();
    using Selector = Orvelle::Tools::Selector;
    const auto send = [&controller](const char* id) {
        return Selector(Selector::Conditions::Default, 0.0f, 0.0f, &controller, false,
                        std::vector<Selector::SelectionPlayType>{{id, Selector::PlayType::Play}});
    };
    relay.onPress = {send("open")};
    relay.onRelease = {send("close")};
    Frame();
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    fingers.TouchEnd(0);
    Frame();
    EXPECT_EQ(Notes(), (Strings{"chest:open", "chest:close"}));

    Orvelle::Tools::GameStates* states = Orvelle::Tools::GameStates::Instance();
    ASSERT_NE(states, nullptr);
    states->ChangeState(states->gameStateData()->enumCorresp[0]);  // Game: the sibling relays are off
    // The qualified name calls Component's own Enabled without virtual dispatch, so the check
    // reads the component's switch and not an override in the relay.
    EXPECT_FALSE(relay.platform::Component::Enabled());
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();
    // Still the two notes from before the state change: the press in the state Game added none.
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(TouchRelays, ARelayWhoseSelectionLoadsASceneEndsTheDispatchSafely) {
    const auto scenes = platform::Resources::ContentRoot() / "scenes";
    std::filesystem::create_directories(scenes);
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before the press loads it.
    std::ofstream(scenes / "Elsewhere.scene") << R"({"roots": [{"name": "Meadow"}]})";
    SceneObject& door = Tappable("door", {0, 0, 0});
    door.GetComponent<Recorder>()->act = [] { platform::SceneLoading::LoadScene("Elsewhere"); };
    // A second entry of type "press", after the one from Tappable. One firing therefore notes
    // "door:press" first and loads the scene next, which is why one note is left.
    TriggerInteraction::Tuple& leave = door.GetComponent<TriggerInteraction>()->interactions.emplace_back();
    leave.idTriggerType = "press";
    leave.events.Add(platform::Ref<platform::Object>(door.GetComponent<Recorder>()), "Act");
    auto& relay = door.AddComponent<Orvelle::Gloamward::OnTouch>();
    // Two selections and two fingers would make four notes if the dispatch ran to its end; the
    // single note expected below shows that it stopped at the first load.
    relay.onPress = {Fires(door, "press"), Fires(door, "press")};
    // These handles turn null when their objects are destroyed. After the frame below, `door`,
    // `relay`, `manager` and `camera` point at objects of the old scene and must not be used.
    const platform::Ref<SceneObject> handle(&door);
    const platform::Ref<TouchEventManager> input(manager);
    fingers.TouchBegin(0, Over({0, 0, 0}));
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(Notes(), Strings{"door:press"}) << "the rest went with the old scene";
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(input.IsNull());
    ASSERT_NE(Engine::Get().Scenes().FindLoadedScene("Elsewhere"), nullptr);
    // The fingers went down in the old scene and are lifted in the new one, so the input loop also
    // has to cope with releases whose press has no relay left.
    fingers.TouchEnd(0);
    fingers.TouchEnd(1);
    Frame(2);
}

// The road of one tap, in an authored scene (tests/input/relays/content/scenes/Tap.scene): a
// finger on a hiding place reaches its relay through the input loop, the relay's selection fires
// the interaction entry whose event list calls TriggerGhost, and the ghost appears.
class TapOnAHidingPlace : public test::WorldTest {
  protected:
    void SetUp() override {
        Notes().clear();
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/input/relays/content");
        platform::Input::Get().SetBackend(&fingers);
    }
    void TearDown() override {
        platform::Input::Get().SetBackend(nullptr);
        platform::Resources::Clear();
        // The content root is shared by the whole process, so it goes back to the game's folder
        // for the tests that run after this one.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
    platform::ScriptedInputBackend fingers;
};

TEST_F(TapOnAHidingPlace, ShowsItsGhostThroughTheRelayAndTheInteraction) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Tap"), nullptr);
    auto* level = Orvelle::Gloamward::LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->objectGhosts.size(), 2u);
    // The order in the scene matters: the first entry is the hiding place at x = -2 and the second
    // the one at x = 2, where the fingers press below.
    Orvelle::Gloamward::ObjectGhost* left = level->objectGhosts[0].Get();
    Orvelle::Gloamward::ObjectGhost* right = level->objectGhosts[1].Get();
    Orvelle::Gloamward::LevelData levels;
    levels.levels = {{{"Tap"}, {}}};  // every kind of the catalogue: the owl
    level->InitLevel(&levels, 0);
    Frame();

    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto over = [camera](platform::Vector3 world) { return camera->WorldToScreenPoint(world).xy(); };
    fingers.TouchBegin(0, over({2, 0, 0}));
    Frame();
    ASSERT_NE(right->Ghost(), nullptr);
    EXPECT_TRUE(right->triggered);
    SceneObject& shown = right->Ghost()->GetSceneObject();
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(shown.Name(), "Owl");
    // The hiding place was pressed at y = 0 and its ghost stands half a unit above that.
    EXPECT_FLOAT_EQ(shown.GetTransform().Position().y, 0.5f);
    EXPECT_FALSE(left->Ghost()->GetSceneObject().ActiveSelf()) << "still hidden";
    // The first pick is remembered until a second one arrives to be compared with it; the press on
    // the left place below then empties it.
    EXPECT_EQ(level->lastSelected.Get(), right);
    fingers.TouchEnd(0);
    Frame();
    fingers.TouchBegin(0, over({-2, 0, 0}));
    Frame();
    EXPECT_TRUE(left->triggered);
    EXPECT_TRUE(level->lastSelected.IsNull()) << "the pair is being compared";
}

}  // namespace
}  // namespace relay_test
