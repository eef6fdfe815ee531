// The shipped game played without touching the screen: the menu's button, every pair of the first
// level and its next-level button, reached with the focus ring and tapped by keys (Tab, Space), or
// by one switch (Space) pressed when the scanning ring stands on the right place. Keys go in as
// key events of the scripted backend; the ring's taps reach the game through the input path.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "alloc_counter.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "game_driver.h"
#include "keyboard_access.h"
#include "platform/authoring/scene_loading.h"

namespace {

using Orvelle::Gloamward::ObjectGhost;
using platform::KeyCode;
using platform::SceneObject;

class KeyboardPlay : public e2e::GameDriver {
  protected:
    // Keys only, or single-switch scanning every `scanSeconds`.
    void Start(float scanSeconds) {
        access.emplace(scanSeconds);
        access->Install(nullptr);
    }

    // The scene object the ring stands on, or nullptr.
    const SceneObject* Focused() {
        const platform::Component* focused = access->Ring().Focused();
        return focused != nullptr ? &focused->GetSceneObject() : nullptr;
    }
    // Whether the ring stands on `target` or on something below it.
    bool On(const SceneObject& target) {
        for (const SceneObject* at = Focused(); at != nullptr; at = at->Parent()) {
            if (at == &target) return true;
        }
        return false;
    }
    void Press(KeyCode key) {
        fingers.KeyPress(key);
        Frame();
    }
    // The ring's taps land in the frame after the key, and release in the one after that.
    void Select() {
        Press(KeyCode::Space);
        Frames(2);
    }

    // Tabs until the ring stands on `target`; every place it stands on meanwhile is one a tap can use.
    bool TabTo(const SceneObject& target) {
        for (int i = 0; i < 64; ++i) {
            if (On(target)) return true;
            Press(KeyCode::Tab);
            NoteSpent();
        }
        ADD_FAILURE() << "Tab never reached " << target.Name();
        return false;
    }
    // With scanning: waits until the ring comes to `target` by itself.
    bool WaitFor(const SceneObject& target) {
        const bool reached = RunUntil(
            [&] {
                NoteSpent();
                return On(target);
            },
            6000);
        EXPECT_TRUE(reached) << "the scanning ring never came to " << target.Name();
        return reached;
    }
    // Also notes the ring standing on the level's Back.
    void NoteSpent() {
        if (const SceneObject* back = Find("Back"); back != nullptr && On(*back)) backVisits++;
        for (const SceneObject* at = Focused(); at != nullptr; at = at->Parent()) {
            if (const auto* place = at->GetComponent<ObjectGhost>(); place != nullptr && place->won) {
                spentVisits.insert(place->GetSceneObject().Name());
            }
        }
    }

    // Reaches and taps `target` the way the run asks for.
    bool Choose(const SceneObject& target) {
        if (scanning ? !WaitFor(target) : !TabTo(target)) return false;
        Select();
        return true;
    }

    // The menu's button, every pair of the first level, and its next-level button, chosen with
    // the ring alone.
    void PlayFirstLevel() {
        ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
        Frames(2);
        SceneObject* play = Find("Play");
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(Choose(*play));
        ASSERT_TRUE(SettleAfterLoad()) << "the first level did not open";
        const std::string first = SceneName();

        const std::vector<ObjectGhost*> places = Places();
        ASSERT_GE(places.size(), 4u);
        ObjectGhost* const opening = places.front();
        ASSERT_TRUE(Choose(opening->GetSceneObject()));  // the first tap dispatches the ghosts
        const auto pairs = Pairs();
        ASSERT_EQ(pairs.size() * 2, places.size());
        // The pair of the opening place first, then the others.
        std::vector<std::pair<ObjectGhost*, ObjectGhost*>> plan;
        for (const auto& [a, b] : pairs) {
            if (a == opening || b == opening)
                plan.insert(plan.begin(), {opening, a == opening ? b : a});
            else
                plan.emplace_back(a, b);
        }
        for (const auto& [a, b] : plan) {
            const platform::Ref<ObjectGhost> one(a), two(b);
            if (a != opening) {
                ASSERT_TRUE(Choose(a->GetSceneObject()));
            }
            ASSERT_TRUE(Choose(b->GetSceneObject()));
            EXPECT_TRUE(RunUntil([&] { return one && two && one->won && two->won; }, 600))
                << a->GetSceneObject().Name() << " and " << b->GetSceneObject().Name() << " were not won";
        }
        for (ObjectGhost* place : Places())
            EXPECT_TRUE(place->won) << place->GetSceneObject().Name();
        EXPECT_TRUE(spentVisits.empty()) << "the ring stood on a won place: " << *spentVisits.begin();
        EXPECT_EQ(backVisits, 0) << "Tab and scanning pass the level's Back by";

        SceneObject* next = Find("Next");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(RunUntil([next] { return next->ActiveSelf(); }, 3000));
        if (!scanning) {
            EXPECT_TRUE(RunUntil([&] { return On(*next); }, 60)) << "the won level's ring stands on Next";
        }
        ASSERT_TRUE(Choose(*next));
        ASSERT_TRUE(SettleAfterLoad());
        EXPECT_NE(SceneName(), first) << "the next-level button leads on";
        ASSERT_NE(Orvelle::Gloamward::LevelManager::Instance(), nullptr);
        EXPECT_EQ(Orvelle::Gloamward::LevelManager::Instance()->actualLevel, 1);
    }

    std::optional<gloamward::app::KeyboardAccess> access;
    bool scanning = false;
    std::set<std::string> spentVisits;
    int backVisits = 0;
};

TEST_F(KeyboardPlay, TheFirstLevelIsPlayedWithTabAndSpaceAlone) {
    Start(0.0f);
    PlayFirstLevel();
}

TEST_F(KeyboardPlay, TheFirstLevelIsPlayedWithOneSwitchWhileTheRingScans) {
    scanning = true;
    Start(0.5f);
    PlayFirstLevel();
}

TEST_F(KeyboardPlay, ALevelStartsOnItsFirstPlaceAndOnlyShiftTabFromThereReachesBackWhichLeaves) {
    Start(0.0f);
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    Frames(2);
    ASSERT_TRUE(Choose(*Find("Play")));
    ASSERT_TRUE(SettleAfterLoad());
    const std::string level = SceneName();
    SceneObject* back = Find("Back");
    ASSERT_NE(back, nullptr);

    const auto onAPlace = [this] {
        for (const ObjectGhost* place : Places()) {
            if (On(place->GetSceneObject())) return true;
        }
        return false;
    };
    // The ring, shown since Play was tapped, goes from there to the level's first place.
    ASSERT_TRUE(RunUntil(onAPlace, 60)) << (Focused() != nullptr ? Focused()->Name() : "nothing");
    const SceneObject* first = Focused();
    fingers.KeyDown(KeyCode::Shift);
    Press(KeyCode::Tab);
    fingers.KeyUp(KeyCode::Shift);
    ASSERT_TRUE(On(*back)) << "Back comes just before the first place, not "
                           << (Focused() ? Focused()->Name() : "nothing");
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), first) << "and Tab goes on from Back to it";
    fingers.KeyDown(KeyCode::Shift);
    Press(KeyCode::Tab);
    fingers.KeyUp(KeyCode::Shift);
    Select();
    EXPECT_TRUE(RunUntil([&] { return SceneName() != level; }, 600)) << "Back, tapped on purpose, leaves";
}

TEST_F(KeyboardPlay, AHiddenHidingPlaceIsSkippedAndAWonPairDropsOutOfTheRound) {
    Start(0.0f);
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    Frames(2);
    ASSERT_TRUE(Choose(*Find("Play")));
    ASSERT_TRUE(SettleAfterLoad());
    const std::vector<ObjectGhost*> places = Places();
    ASSERT_GE(places.size(), 4u);

    // One round of Tab: every target once.
    const auto round = [this] {
        std::set<const SceneObject*> seen;
        for (int i = 0; i < 64; ++i) {
            Press(KeyCode::Tab);
            if (!seen.insert(Focused()).second) break;
        }
        return seen;
    };
    const auto visited = [](const std::set<const SceneObject*>& seen, const ObjectGhost* place) {
        for (const SceneObject* at : seen) {
            for (; at != nullptr; at = at->Parent()) {
                if (at == &place->GetSceneObject()) return true;
            }
        }
        return false;
    };
    auto seen = round();
    for (const ObjectGhost* place : places)
        EXPECT_TRUE(visited(seen, place)) << place->GetSceneObject().Name();

    places.back()->GetSceneObject().SetActive(false);
    seen = round();
    EXPECT_FALSE(visited(seen, places.back())) << "hidden";
    places.back()->GetSceneObject().SetActive(true);

    ASSERT_TRUE(Choose(places.front()->GetSceneObject()));
    const auto pairs = Pairs();
    for (const auto& [a, b] : pairs) {
        if (a != places.front() && b != places.front()) continue;
        ObjectGhost* other = a == places.front() ? b : a;
        ASSERT_TRUE(Choose(other->GetSceneObject()));
        ASSERT_TRUE(RunUntil([&] { return a->won && b->won; }, 600));
        seen = round();
        EXPECT_FALSE(visited(seen, a)) << "won";
        EXPECT_FALSE(visited(seen, b)) << "won";
        for (const ObjectGhost* place : Places()) {
            if (!place->won) {
                EXPECT_TRUE(visited(seen, place)) << place->GetSceneObject().Name();
            }
        }
    }
}

TEST_F(KeyboardPlay, FramesWithTheRingStandingOnAHidingPlaceAllocateNothing) {
    Start(0.0f);
    ASSERT_NE(platform::SceneLoading::LoadScene("Bedroom"), nullptr);
    Frames(30);  // the input loop starts, pools fill
    ASSERT_FALSE(Places().empty());
    ASSERT_TRUE(TabTo(Places().back()->GetSceneObject()));
    Frames(30);
    const long before = testing_support::Allocations();
    Frames(200);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_TRUE(On(Places().back()->GetSceneObject()));
}

}  // namespace
