// Every shipped level drawn headless at 1280x720 just after the child's first tap, with the first
// hiding place open and its ghost out, compared with a committed golden picture. The ghosts'
// dispatch is seeded, so the same ghost stands in the same place on every run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawn_frame.h"
#include "game/catalogue/level_data.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game_driver.h"
#include "golden_image.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/random.h"

namespace {

const std::filesystem::path kGoldenFolder = GLOAMWARD_TESTS_DIR "/e2e/golden/levels";
constexpr int kTolerance = 8;  // per channel: rounding in the rasteriser, never a moved shape
constexpr uint64_t kSeed = 7;

class LevelGolden : public e2e::GameDriver, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(drawn_.Open()); }

    // The index of the level that may be played in `scene`; -1 when none lists it.
    static int LevelOf(const Orvelle::Gloamward::LevelData& list, const std::string& scene) {
        for (size_t i = 0; i < list.levels.size(); ++i) {
            for (const std::string& name : list.levels[i].scenes) {
                if (name == scene) return static_cast<int>(i);
            }
        }
        return -1;
    }

    e2e::DrawnFrame drawn_;
};

TEST_P(LevelGolden, FirstTapLooksAsCommitted) {
    auto* list = platform::Resources::Load<Orvelle::Gloamward::LevelData>("Levels/LevelData");
    ASSERT_NE(list, nullptr);
    const int level = LevelOf(*list, GetParam());
    ASSERT_GE(level, 0) << GetParam() << " is in no level";
    platform::SharedRandom().Seed(kSeed);
    ASSERT_NE(platform::SceneLoading::LoadScene(GetParam()), nullptr);
    Orvelle::Gloamward::LevelManager::Instance()->InitLevel(list, level);
    Frames(5);

    Orvelle::Gloamward::ObjectGhost* first = Places().front();
    Tap(first->GetSceneObject());
    ASSERT_NE(first->Ghost(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return first->Ghost() != nullptr && first->Ghost()->Ready(); }, 120))
        << "the first ghost finishes appearing";
    Frames(10);

    const std::filesystem::path golden = kGoldenFolder / (std::string(GetParam()) + ".png");
    test::UpdateGoldenIfAsked(drawn_.Target(), golden);
    const test::GoldenComparison result = test::CompareWithGolden(drawn_.Target(), golden, kTolerance);
    EXPECT_EQ(result.pixelsOff, 0) << golden << "; drawn: " << result.drawn;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelGolden,
                         ::testing::Values("Bedroom", "Garden", "Kitchen", "Attic", "Bedroom2", "Garden2",
                                           "Kitchen2", "Attic2"),
                         [](const auto& info) { return testing_support::CamelCase(info.param); });

}  // namespace
