/*
 * Checks how interactions run: the selectors of a container send play, pause, resume and abort for
 * an id to a target controller, at once or after a delay, and the interaction lives as long as the
 * longest thing it started. InteractionTest sets an interaction controller beside the track
 * controller of PlayTest and steps time by hand, so lifetimes can be compared exactly.
 * GlobalInteractionTest adds a registry asset, through which one selector reaches every live
 * object bearing a template's name. In both, the content folder must be in place before an
 * interaction controller is created. Results are read from the played tracks, the lifetimes and
 * the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "play/interactable_prefab.h"
#include "play/interaction.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using Orvelle::Tools::AnimationTrigger;
using Orvelle::Tools::InteractablePrefab;
using Orvelle::Tools::InteractionContainer;
using Orvelle::Tools::InteractionController;
using Orvelle::Tools::Selector;
using Conditions = Selector::Conditions;
using PlayType = Selector::PlayType;

// Frames of 0.25 s; the speaker plays "door" (2 s) and "bell" (endless); the interaction
// controller on "chest" holds the container "open".
class InteractionTest : public PlayTest {
  protected:
    InteractionTest() {
        // Controllers look for the registry when created: an empty content folder has none.
        std::filesystem::create_directories(content_ / "resources");
        platform::Resources::SetContentRoot(content_);
        // A quarter is exact in binary, so sums of frames stay exact and EXPECT_EQ can be used on
        // the float lifetimes.
        platform::Engine::Get().Clock().SetFixedStep(0.25f);
        // The frame time is that of the last frame run, so one is spent here to make the next one
        // last 0.25 s.
        Frames(1);
        Add("door", "creak").length = 2.0f;
        Add("bell", "ring").length = -1.0f;
        interactions = &chest.AddComponent<InteractionController>();
    }
    // The first container added is the one that Play(0) starts by index; the other calls find it
    // by its id. The reference is to the controller's own container and dies with the controller.
    InteractionContainer& Open(std::vector<Selector> selectors) {
        InteractionContainer& open = interactions->Resources().emplace_back("open");
        open.selectors = std::move(selectors);
        return open;
    }
    // `min` is the delay in seconds when the condition is Timed; with Default the tests pass 0 and
    // the selector fires at once. The `false` sends to `target` alone, where true would address
    // every copy of its template.
    Selector To(Selector::ControllerBase* target, Conditions condition, float min, const std::string& id,
                PlayType type = PlayType::Play) {
        return Selector(condition, min, 0.0f, target, false, {{id, type}});
    }

    // The content root outlives the fixture, so it is put back before its folder is removed;
    // otherwise a later test would look in a folder that is gone. The error_code overload reports
    // a failed removal instead of throwing, which in a destructor would end the program.
    ~InteractionTest() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::error_code ec;
        std::filesystem::remove_all(content_, ec);
    }

    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    const std::filesystem::path content_ =
        std::filesystem::temp_directory_path() / ("gw-interaction-" + std::to_string(std::random_device{}()));
    platform::SceneObject& chest = platform::SceneObject::Create("chest");
    InteractionController* interactions = nullptr;
};

// The lifetime is the longest single span, max(2, 3) = 3. The door's 2 s is not added to the 3 s
// delay before it, which would give 5.
TEST_F(InteractionTest, LivesAsLongAsTheLongestThingItStarted) {
    Open(
        {To(controller, Conditions::Default, 0.0f, "door"), To(controller, Conditions::Timed, 3.0f, "door")});
    interactions->Play(0);
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"});
    EXPECT_EQ(interactions->GetLifetime("open"), 3.0f) << "the 3 s delay over the 2 s sound";
    // 11 frames are 2.75 s and leave 0.25 s. The twelfth reaches 3 s: it fires the delayed door
    // and releases the interaction, although the sound just started has its 2 s still to go.
    Frames(11);
    EXPECT_EQ(interactions->GetLifetime("open"), 0.25f);
    Frames(1);
    EXPECT_EQ(interactions->GetLifetime("open"), 0.0f) << "released after 3 s";
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak", "creak"}));
}

// A lifetime of -1 means endless and outweighs any finite span. A plain maximum of the bell's -1
// and the door's 1 s delay would wrongly give 1.
TEST_F(InteractionTest, AnEndlessInteractionEndsOnlyByAbortWhichAbortsItsIds) {
    Open(
        {To(controller, Conditions::Default, 0.0f, "bell"), To(controller, Conditions::Timed, 1.0f, "door")});
    interactions->Play(0);
    EXPECT_EQ(interactions->GetLifetime("open"), -1.0f);
    // 20 frames are 5 s, far past the 1 s delay, and the endless lifetime must not have counted
    // down.
    Frames(20);
    EXPECT_EQ(interactions->GetLifetime("open"), -1.0f);
    EXPECT_EQ(controller->Running("bell"), 1u);
    interactions->Abort("open");
    Frames(2);
    EXPECT_EQ(interactions->GetLifetime("open"), 0.0f);
    EXPECT_EQ(controller->Running("bell"), 0u) << "its selectors sent Abort";
    EXPECT_EQ(controller->Running("door"), 0u);
}

// For a selector that plays another interaction, only the delay before the send counts, here 0, so
// the lifetime is max(0, 1) = 1. The door's 2 s is not added to its own delay either.
TEST_F(InteractionTest, PausingHoldsTheSelectorsAndOtherInteractionsOfferOnlyTheirDelays) {
    platform::SceneObject& inner = platform::SceneObject::Create("inner");
    auto& innerInteractions = inner.AddComponent<InteractionController>();
    innerInteractions.Resources().emplace_back("long").selectors = {
        To(controller, Conditions::Timed, 5.0f, "door")};
    Open({To(&innerInteractions, Conditions::Default, 0.0f, "long"),
          To(controller, Conditions::Timed, 1.0f, "door")});
    interactions->Play(0);
    EXPECT_EQ(interactions->GetLifetime("open"), 1.0f) << "not the inner one's 5 s";

    Frames(2);
    interactions->Pause("open");
    // 20 frames are 5 s. With the 0.5 s already run, that is enough for the 1 s delay and for the
    // inner 5 s one, so an empty list shows that the pause reached the inner interaction too.
    Frames(20);
    EXPECT_TRUE(Played().empty()) << "the delay holds while paused";
    EXPECT_EQ(interactions->GetLifetime("open"), 0.5f);
    interactions->Resume("open");
    // 0.5 s of the delay was left at the pause, so two more frames reach 1 s and fire the door.
    Frames(2);
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"});
    EXPECT_EQ(interactions->GetLifetime("open"), 0.0f);
}

// While "open" is being played, its first selector asks for the same play again. That inner call
// is turned down and the second selector still does its work, so the door starts once and the
// lifetime is its 2 s.
TEST_F(InteractionTest, OnePlayingItselfAtOnceIsRefusedOnceAndStillPausesResumesAndAborts) {
    Open({To(interactions, Conditions::Default, 0.0f, "open"),
          To(controller, Conditions::Default, 0.0f, "door")});
    platform::log::Capture log;
    interactions->Play(0);
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"}) << "one play: the repeat inside it was refused";
    EXPECT_EQ(interactions->GetLifetime("open"), 2.0f);
    // Forwarded to the selectors, which send them back to this very player: once each.
    interactions->Pause("open");
    // One second passes here, and none of it may be taken off the 2 s.
    Frames(4);
    EXPECT_EQ(interactions->GetLifetime("open"), 2.0f) << "paused";
    interactions->Resume("open");
    // The guard holds only while a play is being sent out. This later call is accepted and plays
    // the door a second time; the repeat inside it is refused again, now without a log line.
    interactions->Play("open");
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak", "creak"}));
    interactions->Abort("open");
    Frames(1);
    EXPECT_EQ(interactions->GetLifetime("open"), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u) << "said once, not at every refusal";
    EXPECT_NE(log.Lines()[0].find("chest: refused to play 'open'"), std::string::npos) << log.Lines()[0];

    // Two that play each other: each plays once, the way back is refused.
    platform::SceneObject& box = platform::SceneObject::Create("box");
    // Playing "lid" on the box plays "shut" on the chest, whose first selector asks the box for
    // "lid" again and is refused. The second selector still starts the bell, hence one more track,
    // "ring", and one more log line, which names the box.
    auto& other = box.AddComponent<InteractionController>();
    other.Resources().emplace_back("lid").selectors = {To(interactions, Conditions::Default, 0.0f, "shut")};
    interactions->Resources().emplace_back("shut").selectors = {
        To(&other, Conditions::Default, 0.0f, "lid"), To(controller, Conditions::Default, 0.0f, "bell")};
    other.Play("lid");
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak", "creak", "ring"}));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("box: refused to play 'lid'"), std::string::npos) << log.Lines()[1];
}

// 0.01 s is shorter than a frame, so each repeat is due by the next poll but cannot run inside the
// call that scheduled it. One play at once and one in each of 4 frames make 5.
TEST_F(InteractionTest, OnePlayingItselfAgainAfterLessThanAFrameDoesSoOnceAFrame) {
    Open({To(interactions, Conditions::Timed, 0.01f, "open"),
          To(controller, Conditions::Default, 0.0f, "door")});
    platform::log::Capture log;
    interactions->Play(0);
    Frames(4);
    EXPECT_EQ(Played().size(), 5u) << "the first play, then one each frame";
    EXPECT_TRUE(log.Lines().empty()) << "a delayed repeat is no cycle";
    interactions->Abort("open");
    Frames(1);
    EXPECT_EQ(interactions->GetLifetime("open"), 0.0f) << "the abort reached the pending repeat";
}

// Destroys the object named in `victim` when enabled.
struct Bomb : platform::Component {
    // A Ref and not a pointer: it reads null once the object is gone, so enabling the bomb again
    // would destroy nothing twice.
    platform::Ref<platform::SceneObject> victim;
    void OnEnable() override {
        if (platform::SceneObject* target = victim.Get()) platform::DestroyImmediate(target);
    }
};

// The triggers run in list order and before the events. The second trigger destroys the chest in
// the middle of its own controller's play, so the rest of that play has to go on without the
// controller it began from.
TEST_F(InteractionTest, PlayFiresTriggersAndEventsAndSurvivesThemDestroyingTheController) {
    platform::SceneObject& lamp = platform::SceneObject::Create("lamp");
    platform::SceneObject& fuse = platform::SceneObject::Create("fuse");
    // On an active object OnEnable would run at AddComponent, before `victim` is set, and the
    // "enable" trigger would then find nothing to switch on.
    fuse.SetActive(false);
    fuse.AddComponent<Bomb>().victim = &chest;
    InteractionContainer& open = Open({To(controller, Conditions::Timed, 1.0f, "door")});
    AnimationTrigger off;
    off.item = &lamp;
    off.trigger = "disable";
    AnimationTrigger light;
    light.item = &fuse;
    light.trigger = "enable";
    open.triggers = {off, light};
    platform::EventArg bell;
    bell.kind = platform::ArgKind::String;
    bell.stringValue = "bell";
    // The event calls Play("bell") on the track controller, which sits on another object than the
    // chest and so is still there after the chest has gone.
    open.events.Add(controller, "Play", bell);

    // After Play, `interactions` and `open` refer to a destroyed controller and must not be used;
    // the handle can still be asked.
    const platform::Ref<InteractionController> handle(interactions);
    interactions->Play(0);
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_TRUE(handle.IsNull()) << "the fuse took the chest";
    EXPECT_EQ(Played(), std::vector<std::string>{"ring"}) << "the events ran after";
    // 4 frames make up the 1 s delay: the selector fires although its controller went at the
    // start.
    Frames(4);
    EXPECT_EQ(Played(), (std::vector<std::string>{"ring", "creak"})) << "its player ran on, unowned";
}

// A content folder with the registry: the template "Chest" can be addressed globally.
class GlobalInteractionTest : public test::CatalogueTest {
  protected:
    // The order matters: the template and the registry that lists it are written before any test
    // creates an interaction controller, which looks the registry up. The journal and the tracks
    // are shared between tests, so what an earlier one left is dropped first.
    void SetUp() override {
        CatalogueTest::SetUp();
        WriteResource("Interactions/Chest.prefab",
                      R"({"root": {"components": [{"type": "Orvelle.Tools.InteractionController"}]}})");
        // An entry is the template's resource path without the extension; its last part, "Chest",
        // is the name that copies and selectors go by.
        WriteAsset("Registry", "Orvelle.Tools.InteractablePrefab", R"({"prefabs": ["Interactions/Chest"]})");
        Journal().clear();
        Tracks().clear();
        speaker = &platform::SceneObject::Create("speaker").AddComponent<TrackController>();
        speaker->Resources().emplace_back("door", "creak").length = 2.0f;
    }
    // The shared lists are emptied here as well, so no track recorded by this test is left for the
    // next one.
    void TearDown() override {
        Journal().clear();
        Tracks().clear();
        CatalogueTest::TearDown();
    }
    // An interaction controller on a new object named `name`, whose "open" plays the door in 1 s.
    InteractionController& Copy(const std::string& name) {
        // The object has its name before the controller is added, because the name decides which
        // template's list the controller joins.
        auto& c = platform::SceneObject::Create(name).AddComponent<InteractionController>();
        c.Resources().emplace_back("open").selectors = {
            Selector(Conditions::Timed, 1.0f, 0.0f, speaker, false, {{"door", PlayType::Play}})};
        return c;
    }

    TrackController* speaker = nullptr;
};

TEST_F(GlobalInteractionTest, AGlobalSelectorReachesEveryLiveCopyOfItsTemplate) {
    InteractionController& first = Copy("Chest");
    InteractionController& second = Copy("Chest");
    InteractionController& crate = Copy("Crate");  // no template of that name: not registered
    InteractablePrefab* registry = InteractablePrefab::GetDefaultData();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetNames(), std::vector<std::string>{"Chest"});
    EXPECT_EQ(registry->GetTriggerInteraction("Chest").size(), 2u);
    EXPECT_EQ(registry->GetName(&crate), "");
    ASSERT_NE(registry->GetPrefabInteraction("Chest"), nullptr);
    EXPECT_EQ(registry->GetPrefabInteraction("Crate"), nullptr);
    {
        platform::log::Capture log;
        // Asked twice on purpose: the second miss must not add a second line.
        EXPECT_TRUE(registry->GetTriggerInteraction("Crate").empty());
        EXPECT_TRUE(registry->GetTriggerInteraction("Crate").empty());
        ASSERT_EQ(log.Lines().size(), 1u) << "an unknown name answers nothing, said once";
        EXPECT_NE(log.Lines()[0].find("no template named 'Crate'"), std::string::npos) << log.Lines()[0];
    }

    // The target serves to find the name. With `true` the selector sends to each registered copy
    // of "Chest", so `second` starts as well, though only `first` is given. The 1 s is the door's
    // delay in each copy.
    Selector global(Conditions::Default, 0.0f, 0.0f, &first, true, {{"open", PlayType::Play}});
    global.Fire();
    EXPECT_EQ(first.GetLifetime("open"), 1.0f);
    EXPECT_EQ(second.GetLifetime("open"), 1.0f);
    EXPECT_EQ(crate.GetLifetime("open"), 0.0f);

    Selector unnamed(Conditions::Default, 0.0f, 0.0f, &crate, true, {{"open", PlayType::Play}});
    unnamed.Fire();
    EXPECT_EQ(crate.GetLifetime("open"), 1.0f) << "no registered name: its own controller alone";

    // A destroyed copy leaves the list at once, before another frame runs, so the abort below has
    // one copy left to reach.
    platform::DestroyImmediate(&second.GetSceneObject());
    EXPECT_EQ(registry->GetTriggerInteraction("Chest").size(), 1u);
    global.Abort();
    EXPECT_EQ(first.GetLifetime("open"), 1.0f) << "aborted: released on the next poll";
    platform::Engine::Get().RunFrame();
    EXPECT_EQ(first.GetLifetime("open"), 0.0f);
}

// Twelve copies whose "open" plays "open" on every copy at once: each copy plays once. Guarded
// copy by copy alone, the sends would go round every order of the copies (about 12! plays).
TEST_F(GlobalInteractionTest, ACopyPlayingItsIdOnEveryCopyAtOnceReachesEachOnce) {
    std::vector<InteractionController*> copies;
    for (int i = 0; i < 12; ++i) {
        InteractionController& copy = Copy("Chest");
        // front() is "open", the one container that Copy makes.
        copy.Resources().front().selectors.push_back(
            Selector(Conditions::Default, 0.0f, 0.0f, &copy, true, {{"open", PlayType::Play}}));
        copies.push_back(&copy);
    }
    platform::log::Capture log;
    // The first copy's send goes to all twelve. A copy that takes it up tries the same send while
    // the first is still going round and is refused, so there is one round in all and not one for
    // each copy.
    copies.front()->Play("open");
    for (InteractionController* copy : copies)
        EXPECT_EQ(copy->GetLifetime("open"), 1.0f);
    // The line is searched for, since the test does not fix how many other lines there are or
    // where this one stands.
    const auto refused = std::find_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.find("refused to send 'play open to every copy of Chest'") != std::string::npos;
    });
    EXPECT_NE(refused, log.Lines().end()) << "the repeat of the whole send is said";
    platform::Engine::Get().Clock().SetFixedStep(0.25f);
    // 8 frames of 0.25 s are 2 s, well past the 1 s delay. A copy that had been played twice would
    // show as an extra track.
    for (int frame = 0; frame < 8; ++frame)
        platform::Engine::Get().RunFrame();
    EXPECT_EQ(Tracks().size(), 12u) << "the door, once for each copy";
}

TEST_F(GlobalInteractionTest, EmptyAndRepeatedTemplatesAreLeftOutAndTheOthersKeepTheirCopies) {
    WriteResource("Interactions/Box.prefab",
                  R"({"root": {"components": [{"type": "Orvelle.Tools.InteractionController"}]}})");
    // Replaces the registry from SetUp, which has to happen before the first Copy below makes the
    // controllers look it up.
    WriteAsset("Registry", "Orvelle.Tools.InteractablePrefab",
               R"({"prefabs": ["Interactions/Chest", null, "Interactions/Chest", "Interactions/Box"]})");
    // Capturing starts before the copies are made, so the complaints are caught whenever the
    // registry is built.
    platform::log::Capture log;
    InteractionController& first = Copy("Chest");
    InteractionController& second = Copy("Chest");
    InteractionController& box = Copy("Box");
    InteractablePrefab* registry = InteractablePrefab::GetDefaultData();
    ASSERT_NE(registry, nullptr);
    // Box comes first here though it is last in the asset: the names are given in sorted order.
    EXPECT_EQ(registry->GetNames(), (std::vector<std::string>{"Box", "Chest"}));

    Selector global(Conditions::Default, 0.0f, 0.0f, &first, true, {{"open", PlayType::Play}});
    global.Fire();
    EXPECT_EQ(first.GetLifetime("open"), 1.0f) << "its own controller too";
    EXPECT_EQ(second.GetLifetime("open"), 1.0f);
    EXPECT_EQ(box.GetLifetime("open"), 0.0f);
    // The indexes count from 0 over the list as written, empty entry included: 1 is the null and 2
    // the second Chest.
    ASSERT_EQ(log.Lines().size(), 2u) << "one line per bad entry, once";
    EXPECT_NE(log.Lines()[0].find("'Registry': prefabs[1] is empty; left out"), std::string::npos)
        << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("'Registry': prefabs[2] repeats the name 'Chest'; left out"),
              std::string::npos)
        << log.Lines()[1];
}

// A change of `prefabs` makes the registry build its lists again. The rebuild drops the registered
// copies and does not collect the live ones, so `first` has to be registered again by hand.
TEST_F(GlobalInteractionTest, TheRegistryStartsAfreshWhenItsTemplatesChange) {
    InteractionController& first = Copy("Chest");
    InteractablePrefab* registry = InteractablePrefab::GetDefaultData();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetTriggerInteraction("Chest").size(), 1u);
    // Creating the copy has already registered it. Listed twice, it would be sent each global play
    // twice.
    registry->Register(&first);
    EXPECT_EQ(registry->GetTriggerInteraction("Chest").size(), 1u) << "registered once";
    registry->prefabs.push_back(registry->prefabs.front());  // two entries, one name
    platform::log::Capture log;
    EXPECT_TRUE(registry->GetTriggerInteraction("Chest").empty()) << "rebuilt: every list emptied";
    registry->Register(&first);
    // The check for changes has to allow for the repeat that was left out. If two entries against
    // one kept name counted as a change, this call would rebuild again and empty the list just
    // filled.
    EXPECT_EQ(registry->GetTriggerInteraction("Chest").size(), 1u)
        << "the repeat left out, not rebuilt again";
    EXPECT_EQ(log.Lines().size(), 1u);
    registry->Unregister(&first);
}

}  // namespace
}  // namespace play_test
