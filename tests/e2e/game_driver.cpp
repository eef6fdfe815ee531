/*
 * Plays the game from tests through its real input path: scripted touches go in, engine frames
 * run, and the results are read back from the scene and the level manager. Taps are the only moves
 * made on a level; winning a pair, and then a whole level, is built from them. Ghosts are dealt
 * out by a level's first tap, so pairs can be worked out only after it. Failures are reported
 * through the test framework, and helpers that return a value also hand back false, null or an
 * empty list.
 */
#include "game_driver.h"

#include <map>

#include "game/background_loader.h"
#include "game/ghost.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/anchored_rect.h"
#include "sceneflow/transition.h"

namespace e2e {

using Orvelle::Gloamward::ObjectGhost;

GameDriver::GameDriver() {
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    platform::Input::Get().SetBackend(&fingers);
}

// Input was handed the address of fingers, so it is taken back here before that object goes away.
GameDriver::~GameDriver() { platform::Input::Get().SetBackend(nullptr); }

void GameDriver::Frame() { platform::Engine::Get().RunFrame(); }

void GameDriver::Frames(int count) { platform::Engine::Get().RunFrames(count); }

// Press and release each get a frame of their own, so that the game sees the finger down before it
// sees it lifted. The spot comes from the main camera, so the object has to be in its view.
void GameDriver::Tap(const platform::SceneObject& object) {
    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const platform::Vector3 spot = camera->WorldToScreenPoint(object.GetTransform().Position());
    fingers.TouchBegin(0, spot.xy());
    Frame();
    fingers.TouchEnd(0);
    Frame();
}

// Touches the centre of the laid-out box: x 100 and width 80 give 140. A frame must have run since
// the element appeared, or the width is still zero and the test fails here.
void GameDriver::TapUi(const platform::SceneObject& element) {
    const auto* rect = element.GetComponent<platform::AnchoredRect>();
    ASSERT_NE(rect, nullptr) << element.Name();
    const platform::PixelRect& box = rect->ScreenRect();
    ASSERT_GT(box.width, 0.0f) << element.Name() << " has not been laid out";
    fingers.TouchBegin(0, {box.x + box.width / 2, box.y + box.height / 2});
    Frame();
    fingers.TouchEnd(0);
    Frame();
}

namespace {

// Depth first, the object before its children, so the first match in that order wins when names
// repeat.
platform::SceneObject* FindBelow(platform::SceneObject& object, std::string_view name) {
    if (object.Name() == name) return &object;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (platform::SceneObject* found = FindBelow(object.Child(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

platform::SceneObject* GameDriver::Find(std::string_view name) {
    platform::SceneObject* found = nullptr;
    platform::Engine::Get().Scenes().ForEachRoot([&](platform::SceneObject& root) {
        // The walk over the roots is not cut short by a hit; the null test keeps the earliest
        // root's match.
        if (found == nullptr) found = FindBelow(root, name);
    });
    return found;
}

std::string GameDriver::SceneName() { return platform::Engine::Get().Scenes().ActiveScene().Name(); }

std::vector<ObjectGhost*> GameDriver::Places() {
    std::vector<ObjectGhost*> places;
    auto* manager = Orvelle::Gloamward::LevelManager::Instance();
    if (manager == nullptr) return places;
    for (const auto& place : manager->objectGhosts) {
        if (place) places.push_back(place.Get());
    }
    return places;
}

// Groups places by their ghost's identifier: kinds 5, 2, 2, 5 give the second and third place,
// then the first and fourth. Places without a ghost are skipped, so the list is empty before the
// dispatch. A kind not held exactly twice fails the test and is left out.
std::vector<std::pair<ObjectGhost*, ObjectGhost*>> GameDriver::Pairs() {
    std::map<int32_t, std::vector<ObjectGhost*>> byKind;
    for (ObjectGhost* place : Places()) {
        if (const Orvelle::Gloamward::Ghost* ghost = place->Ghost())
            byKind[ghost->Identifier()].push_back(place);
    }
    std::vector<std::pair<ObjectGhost*, ObjectGhost*>> pairs;
    for (const auto& [kind, at] : byKind) {
        EXPECT_EQ(at.size(), 2u) << "every kind made is made twice";
        if (at.size() == 2) pairs.emplace_back(at[0], at[1]);
    }
    return pairs;
}

bool GameDriver::SettleAfterLoad() {
    return RunUntil([] {
        const Orvelle::Tools::Transition* screen = Orvelle::Tools::Transition::Instance();
        return screen != nullptr && !screen->loading && Orvelle::Gloamward::BackgroundLoader::Done();
    });
}

void GameDriver::StartFromMenu() {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    Frames(2);  // laid out, and the button's picture chosen
    platform::SceneObject* play = Find("Play");
    ASSERT_NE(play, nullptr);
    TapUi(*play);
    ASSERT_TRUE(SettleAfterLoad()) << "the first level did not open";
}

bool GameDriver::WinPair(ObjectGhost* a, ObjectGhost* b, bool aTapped) {
    // Frames run between the taps and the checks, so the places are held by references that are
    // tested again before each use, and the names are copied up front for the failure message.
    const platform::Ref<ObjectGhost> one(a), two(b);
    const std::string names = a->GetSceneObject().Name() + " and " + b->GetSceneObject().Name();
    if (!aTapped) Tap(a->GetSceneObject());
    if (two) Tap(two->GetSceneObject());
    const bool won = RunUntil([&] { return one && two && one->won && two->won; }, 600);
    EXPECT_TRUE(won) << SceneName() << ": the pair of " << names << " was not won";
    return won;
}

platform::SceneObject* GameDriver::WinLevel() {
    std::vector<ObjectGhost*> places = Places();
    EXPECT_GE(places.size(), 4u);
    if (places.empty()) return nullptr;
    // The first tap of the level dispatches the ghosts; it may have come already.
    ObjectGhost* opening = nullptr;
    // A place triggered but not yet won is a selection still waiting for its partner.
    for (ObjectGhost* place : places) {
        if (place->triggered && !place->won) opening = place;
    }
    if (opening == nullptr) {
        opening = places.front();
        Tap(opening->GetSceneObject());
    }
    const auto pairs = Pairs();
    EXPECT_EQ(pairs.size() * 2, places.size()) << "every hiding place holds a ghost";
    // The waiting selection is completed first, since any other tap would be compared with it and
    // miss.
    for (const auto& [a, b] : pairs) {
        // the first pair ends with the other half of the first tap
        if (a == opening && !WinPair(a, b, true)) return nullptr;
        if (b == opening && !WinPair(b, a, true)) return nullptr;
    }
    for (const auto& [a, b] : pairs) {
        if (a != opening && b != opening && !WinPair(a, b, false)) return nullptr;
    }
    platform::SceneObject* next = Find("Next");
    EXPECT_NE(next, nullptr);
    if (next == nullptr) return nullptr;
    EXPECT_TRUE(RunUntil([next] { return next->ActiveSelf(); }, 3000))
        << SceneName() << ": the next-level button never showed";
    return next;
}

}  // namespace e2e
