/*
 * Checks how a change of game state switches components off and on by a table that lists states
 * per class, for two separate copies of the mechanism. Each fixture writes such a table as an
 * asset; tests then add probes, run a frame so that they register, and change the state. Probes
 * append their calls to one shared list, so both the order and the state passed can be compared
 * exactly. Classes are matched by registered name, so the table and the registrations at the end
 * must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "game/game_states.h"
#include "game/game_states_data.h"
#include "game/game_states_database.h"
#include "game/toolkit_game_states.h"
#include "game/toolkit_state_able.h"
#include "platform/authoring/reflection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

using platform::Engine;
using platform::SceneObject;

// States are told apart by these ids everywhere in the tests; the names "Game", "Menu" and
// "Cinematic" occur only inside the table.
constexpr const char* kGame = "5e3a9c1d-7b2f-4d8e-a6c0-1f9b3d5e7a01";
constexpr const char* kMenu = "5e3a9c1d-7b2f-4d8e-a6c0-1f9b3d5e7a02";
constexpr const char* kCinematic = "5e3a9c1d-7b2f-4d8e-a6c0-1f9b3d5e7a03";

// The calls the state-able probes received, as "<label> disable|enable <state>".
std::vector<std::string>& Calls() {
    // Shared by all probes so that the order between different components shows. It outlives a
    // test, so each fixture clears it in SetUp.
    static std::vector<std::string> calls;
    return calls;
}

// A state-able component of the copy `Base` that records its calls.
template <class Base>
class Probe : public Base {
  public:
    explicit Probe(std::string label = "p") : label_(std::move(label)) {}
    void OnStateDisable(const std::string& state) override {
        // Noted before the base runs, so the list keeps the order of arrival. The call is then
        // passed on, which leaves the real behaviour of the base in force.
        Calls().push_back(label_ + " disable " + state);
        Base::OnStateDisable(state);
    }
    void OnStateEnable(const std::string& state) override {
        Calls().push_back(label_ + " enable " + state);
        Base::OnStateEnable(state);
    }

  private:
    std::string label_;
};

// Each class is registered under its own full name below.
class GameOnly : public Probe<Orvelle::Gloamward::StateAble> {
  public:
    using Probe::Probe;
};
// The body is the same as that of the other probes, but the table is looked up by class, so each
// set of states needs a type of its own.
class GameAndCinematic : public Probe<Orvelle::Gloamward::StateAble> {
  public:
    using Probe::Probe;
};
class MenuOnly : public Probe<Orvelle::Gloamward::StateAble> {
  public:
    using Probe::Probe;
};
class ToolkitGameOnly : public Probe<Orvelle::Tools::StateAble> {
  public:
    using Probe::Probe;
};
class ToolkitMenuOnly : public Probe<Orvelle::Tools::StateAble> {
  public:
    using Probe::Probe;
};
// Derives from a listed class but is not registered itself: matched by its own class, it is
// listed nowhere.
class DerivedFromGameOnly : public GameOnly {};
// Skips the base's destroy hook, so it stays registered after it is destroyed.
class Forgetful : public GameOnly {
  public:
    using GameOnly::GameOnly;

  protected:
    void OnDestroy() override {}
};

// The fields of a states table: states Game, Menu and Cinematic, and the test classes' states.
std::string StatesTable(bool toolkit, const char* defaultState) {
    const std::string states = std::string(R"([{"name": "Game", "id": ")") + kGame +
                               R"("}, {"name": "Menu", "id": ")" + kMenu +
                               R"("}, {"name": "Cinematic", "id": ")" + kCinematic + R"("}])";
    // `ids` must come already quoted and separated by commas, as it is pasted between the brackets
    // unchanged.
    const auto entry = [](const std::string& type, const std::string& ids) {
        return R"({"type": ")" + type + R"(", "ids": [)" + ids + "]}";
    };
    const std::string game = std::string("\"") + kGame + "\"";
    const std::string menu = std::string("\"") + kMenu + "\"";
    const std::string cinematic = std::string("\"") + kCinematic + "\"";
    // The toolkit prefix has no dot at its end, so "GameOnly" becomes "Tests.ToolkitGameOnly" for
    // one copy and "Tests.GameOnly" for the other.
    const std::string prefix = toolkit ? "Tests.Toolkit" : "Tests.";
    // The copies differ in shape: the toolkit's table wraps the list of states in an object under
    // "_data", while the game's holds the list directly. "not-a-state" is put among the ids of one
    // class on purpose, to show that an unknown id creates no list.
    return std::string(R"({"states": )") + (toolkit ? R"({"_data": )" + states + "}" : states) +
           R"(, "enumCorresp": [)" + game + ", " + menu + ", " + cinematic + R"(], "typeData": [)" +
           entry(prefix + "GameOnly", game) + ", " +
           entry(prefix + "GameAndCinematic", game + ", " + cinematic + R"(, "not-a-state")") + ", " +
           entry(prefix + "MenuOnly", menu) + ", " + entry("Tests.Forgetful", game) + ", " +
           entry("Tests.SelfDestroying", game) + R"(], "defaultState": ")" + defaultState + R"("})";
}

class GameCopyStates : public test::CatalogueTest {
  protected:
    void SetUp() override {
        test::CatalogueTest::SetUp();
        Calls().clear();
        // Written before a test adds a component or asks for the states, since the starting state
        // and the lists come from this table.
        WriteAsset("States", "Orvelle.Gloamward.GameStatesData", StatesTable(false, kGame));
    }
    // Dereferenced without a check, so it must not be used after the engine has quit.
    static Orvelle::Gloamward::GameStates& States() { return *Orvelle::Gloamward::GameStates::Instance(); }
    // Only for the ids of the table's three states: Find gives null for any other, and this would
    // dereference it.
    static size_t Listed(const char* state) { return States().objects.Find(state)->size(); }
};

// After quit no game-states object is made, so a state-able that starts then has no states and
// stays as it is, in both copies.
TEST_F(GameCopyStates, AStateAbleThatStartsAfterQuitHasNoStatesAndStaysEnabled) {
    // Quitting comes before the components are made, so their start in the next frame falls after
    // it.
    Engine::Get().Quit();
    platform::log::Capture quiet;
    auto& game = SceneObject::Create("late").AddComponent<GameOnly>();
    auto& toolkit = SceneObject::Create("late toolkit").AddComponent<ToolkitGameOnly>();
    Engine::Get().RunFrame();
    EXPECT_EQ(game.GetStates(), nullptr);
    EXPECT_EQ(toolkit.GetStates(), nullptr);
    EXPECT_TRUE(game.Enabled());
    EXPECT_TRUE(toolkit.Enabled());
}

TEST_F(GameCopyStates, StartsInTheDefaultStateWithAListPerState) {
    EXPECT_EQ(States().currentState, kGame);
    // An empty list, not a missing one: a known state without components has size 0, while the
    // unknown id on the next line gives null.
    EXPECT_EQ(Listed(kMenu), 0u);
    EXPECT_EQ(States().objects.Find("not-a-state"), nullptr);
}

TEST_F(GameCopyStates, AClassListedForGameOnlyIsSwitchedOffAndOnAgain) {
    auto& probe = SceneObject::Create("relay").AddComponent<GameOnly>();
    // Components register when they start, which takes a frame; before that a state change would
    // not reach them.
    Engine::Get().RunFrame();
    ASSERT_EQ(Listed(kGame), 1u);

    States().ChangeState(kCinematic);
    EXPECT_FALSE(probe.Enabled());
    States().ChangeState(kGame);
    EXPECT_TRUE(probe.Enabled());
    // Both calls carry the other state of the change: leaving Game passes the new state,
    // Cinematic, and coming back passes the old one, again Cinematic.
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("p disable ") + kCinematic,
                                                 std::string("p enable ") + kCinematic}));

    Calls().clear();
    States().ChangeState(kGame);  // already current: nothing
    EXPECT_TRUE(Calls().empty());
}

// The old state's list is disabled first, then the new state's list is enabled. A class in both
// lists gets both calls and ends up enabled; the opposite order would leave it off.
TEST_F(GameCopyStates, AClassListedForBothStatesIsDisabledWithTheNewThenEnabledWithTheOld) {
    auto& both = SceneObject::Create("rig").AddComponent<GameAndCinematic>("both");
    auto& other = SceneObject::Create("menu").AddComponent<MenuOnly>("menu");
    Engine::Get().RunFrame();

    States().ChangeState(kCinematic);
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("both disable ") + kCinematic,
                                                 std::string("both enable ") + kGame}));
    EXPECT_TRUE(both.Enabled());
    EXPECT_TRUE(other.Enabled()) << "a class listed for neither state is not touched";
    EXPECT_EQ(States().currentState, kCinematic);
}

TEST_F(GameCopyStates, RegisteringKeepsTheEnabledFlagAndMatchesTheExactClassOnly) {
    auto& menu = SceneObject::Create("menu").AddComponent<MenuOnly>();
    auto& derived = SceneObject::Create("derived").AddComponent<DerivedFromGameOnly>();
    Engine::Get().RunFrame();
    // The current state is Game, for which this class is not listed, yet it stays enabled until a
    // change of state involves Menu.
    EXPECT_TRUE(menu.Enabled()) << "the game copy does not refresh at registration";
    EXPECT_EQ(Listed(kMenu), 1u);
    EXPECT_EQ(Listed(kGame), 0u) << "a subclass is not listed under its base's name";

    // Game to Cinematic touches neither probe, Cinematic to Menu enables the menu one, and only
    // leaving Menu for Game switches it off.
    States().ChangeState(kCinematic);
    EXPECT_TRUE(derived.Enabled());
    States().ChangeState(kMenu);
    EXPECT_TRUE(menu.Enabled());
    States().ChangeState(kGame);
    EXPECT_FALSE(menu.Enabled());
}

TEST_F(GameCopyStates, DestroyedComponentsLeaveTheirListsOrAreDroppedSilentlyOnTheNextWalk) {
    auto& first = SceneObject::Create("first").AddComponent<GameOnly>("first");
    auto& forgetful = SceneObject::Create("forgetful").AddComponent<Forgetful>("forgetful");
    auto& last = SceneObject::Create("last").AddComponent<GameOnly>("last");
    Engine::Get().RunFrame();
    ASSERT_EQ(Listed(kGame), 3u);

    // The reference `first` is dead from here on; only its label could still turn up in the calls.
    Engine::Get().DestroyImmediate(&first.GetSceneObject());
    EXPECT_EQ(Listed(kGame), 2u) << "the destroy hook unregisters";
    Engine::Get().DestroyImmediate(&forgetful.GetSceneObject());
    // Still two: the entry of the destroyed component, whose hook did not unregister it, and the
    // live `last`.
    ASSERT_EQ(Listed(kGame), 2u);

    States().ChangeState(kMenu);
    // The stale entry gets no call, and the walk takes it out, which brings the list down to one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("last disable ") + kMenu}));
    EXPECT_FALSE(last.Enabled());
    EXPECT_EQ(Listed(kGame), 1u);
}

// Destroys its own scene object when switched off, in the middle of the walk.
class SelfDestroying : public GameOnly {
  public:
    using GameOnly::GameOnly;
    void OnStateDisable(const std::string& state) override {
        GameOnly::OnStateDisable(state);
        // Must stay the last statement: the component is gone once this returns, so no member may
        // be touched after it.
        Engine::Get().DestroyImmediate(&GetSceneObject());
    }
};

// When the first of two entries removes itself, the second moves from index 0 + 1 to index 0. A
// walk that simply stepped on to index 1 would end there and never disable it, so both calls are
// expected, in order of registration.
TEST_F(GameCopyStates, AComponentLeavingItsListDuringTheWalkDoesNotMakeTheWalkSkipTheNext) {
    SceneObject::Create("first").AddComponent<SelfDestroying>("first");
    SceneObject::Create("second").AddComponent<GameOnly>("second");
    Engine::Get().RunFrame();

    States().ChangeState(kMenu);
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("first disable ") + kMenu,
                                                 std::string("second disable ") + kMenu}));
    // The destroyed component left through the destroy hook it inherits, so only the second
    // remains.
    EXPECT_EQ(Listed(kGame), 1u);
}

class ToolkitCopyStates : public test::CatalogueTest {
  protected:
    void SetUp() override {
        test::CatalogueTest::SetUp();
        Calls().clear();
        // Starts in Menu, so that a component listed for Game is out of line at the moment it
        // registers.
        WriteAsset("ToolkitStates", "Orvelle.Tools.GameStatesDatabase", StatesTable(true, kMenu));
    }
    static Orvelle::Tools::GameStates& States() { return *Orvelle::Tools::GameStates::Instance(); }
};

TEST_F(ToolkitCopyStates, RegistrationBringsTheComponentInLineWithTheCurrentState) {
    auto& game = SceneObject::Create("relay").AddComponent<ToolkitGameOnly>("game");
    auto& menu = SceneObject::Create("rig").AddComponent<ToolkitMenuOnly>("menu");
    Engine::Get().RunFrame();
    EXPECT_EQ(States().currentState, kMenu);
    EXPECT_FALSE(game.Enabled());
    EXPECT_TRUE(menu.Enabled());
    // At registration both calls carry the current state, as there is no old or new one yet.
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("game disable ") + kMenu,
                                                 std::string("menu enable ") + kMenu}));

    Calls().clear();
    States().ChangeState(kGame);
    EXPECT_TRUE(game.Enabled());
    EXPECT_FALSE(menu.Enabled());
    // On a real change the rule is that of the game copy: disable receives the new state, Game,
    // and enable the old one, Menu.
    EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("menu disable ") + kGame,
                                                 std::string("game enable ") + kMenu}));
}

// Both tables are present, with different starting states: Game for the game copy and Menu for the
// toolkit. Changing the game copy must switch off only its own component and leave the toolkit's
// state and lists alone.
TEST_F(ToolkitCopyStates, TheTwoCopiesAreIndependent) {
    WriteAsset("States", "Orvelle.Gloamward.GameStatesData", StatesTable(false, kGame));
    auto& toolkit = SceneObject::Create("relay").AddComponent<ToolkitGameOnly>("toolkit");
    auto& game = SceneObject::Create("place").AddComponent<GameOnly>("game");
    Engine::Get().RunFrame();

    Orvelle::Gloamward::GameStates::Instance()->ChangeState(kMenu);
    EXPECT_FALSE(game.Enabled());
    EXPECT_FALSE(toolkit.Enabled()) << "set once, at registration, by the toolkit's own state";
    EXPECT_EQ(States().currentState, kMenu);
    // The toolkit component is disabled but still listed, so a later change of the toolkit's state
    // would reach it.
    EXPECT_EQ(States().objects.Find(kGame)->size(), 1u);
}

}  // namespace

// The string is what the table's "type" must equal; a name that differs would leave the class
// without states. The last argument repeats the C++ base.
GW_REFLECT(GameOnly, "Tests.GameOnly", Orvelle::Gloamward::StateAble);
GW_REFLECT(GameAndCinematic, "Tests.GameAndCinematic", Orvelle::Gloamward::StateAble);
GW_REFLECT(MenuOnly, "Tests.MenuOnly", Orvelle::Gloamward::StateAble);
// Registered on top of GameOnly, yet it needs its own entry in the table, because the states of a
// base class are not inherited.
GW_REFLECT(Forgetful, "Tests.Forgetful", GameOnly);
GW_REFLECT(SelfDestroying, "Tests.SelfDestroying", GameOnly);
GW_REFLECT(ToolkitGameOnly, "Tests.ToolkitGameOnly", Orvelle::Tools::StateAble);
GW_REFLECT(ToolkitMenuOnly, "Tests.ToolkitMenuOnly", Orvelle::Tools::StateAble);
