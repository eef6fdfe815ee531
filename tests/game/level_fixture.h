#pragma once
// A level of the memory game in a test content folder: a ghost catalogue of `kKinds` kinds whose
// templates note what their selections fire ("K3:shown", "K3:won", "K3:failed"; kind 1 carries its
// Ghost on a child), a level manager made first, and hiding places in a row that note their own
// results ("Place 2:won", "Place 2:failed"). Ghost animations end when the test says so (Ready).

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_fixture.h"
#include "game/catalogue/level_data.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "game/trigger_interaction.h"
#include "game_fixture.h"
#include "platform/core/scene_object.h"

namespace game_test {

inline constexpr int kKinds = 8;

class LevelTest : public test::CatalogueTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The id of kind `k` in the catalogue, and the name of its template ("K<k>").
    static std::string KindId(int k) { return "kind-" + std::to_string(k); }
    static std::string KindName(int k) { return "K" + std::to_string(k); }

    // The level manager, then `places` hiding places "Place 0".. at x = 0, 2, 4, ... (their ghosts
    // one unit above), under `parent` when given. Does not start the level.
    void Build(int places, platform::SceneObject* parent = nullptr);
    // One more hiding place at the end of the row.
    Orvelle::Gloamward::ObjectGhost& AddPlace(platform::SceneObject* parent = nullptr);
    // Starts level 0 of a level list whose one level may use the first `kinds` kinds.
    void Start(int kinds);

    void Tap(int place) { places[static_cast<size_t>(place)]->TriggerGhost(); }
    Orvelle::Gloamward::Ghost* GhostOf(int place) const {
        return places[static_cast<size_t>(place)]->Ghost();
    }
    // The animations of the ghosts of these hiding places end.
    void Ready(std::initializer_list<int> of);
    static void Frames(int count = 1);
    // Taps a, then b, and lets every animation end in turn until the pair's result has fired.
    void PlayPair(int a, int b);
    // The hiding places, in order, paired by the kind of their ghost (places without one left out).
    std::vector<std::pair<int, int>> Pairs() const;

    Orvelle::Gloamward::LevelManager* manager = nullptr;
    std::vector<Orvelle::Gloamward::ObjectGhost*> places;
    std::unique_ptr<Orvelle::Gloamward::LevelData> levels;
};

}  // namespace game_test
