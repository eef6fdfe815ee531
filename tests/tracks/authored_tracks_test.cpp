/*
 * Writes small scene files into a temporary content folder, loads them through the normal scene
 * loader and checks the tracks and carts that result. One test follows a complete scene from its
 * authored fields to a cart reaching the end of its line; the others feed in values the loader
 * must refuse and look for the message in the log. The fixture points the global content root at
 * its folder, so a scene has to be written before it is loaded and the root is put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/level_manager.h"
#include "param_names.h"
#include "platform/authoring/reflection.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "tracks_fixture.h"

namespace tracks_test {
namespace {

// A content folder of its own for the test's life; the built-in content is the root again after.
class AuthoredTracks : public test::WorldTest {
  protected:
    AuthoredTracks() {
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        base_ =
            std::filesystem::temp_directory_path() / ("gw-tracks-" + std::to_string(std::random_device{}()));
        // Both folders are made up front because an ofstream does not create missing directories;
        // it would just fail to open.
        std::filesystem::create_directories(base_ / "content" / "scenes");
        std::filesystem::create_directories(base_ / "content" / "resources");
        platform::Resources::SetContentRoot(base_ / "content");
    }
    // The root is switched back before the folder is deleted, so it does not point at a missing
    // directory. The error_code overload keeps a failed deletion from throwing, which in a
    // destructor would end the program.
    ~AuthoredTracks() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // The level's manager, a track (a straight segment of 4 along x, then a curve 3 up, its first node authored with
    // a parent and the other authoring-only fields) and a cart following it.
    void WriteScene(const std::string& name, const std::string& precision, const std::string& secondMode) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the caller loads it. Both `precision` and `secondMode` are pasted in as
        // raw JSON, so they must be valid JSON values. References are written as ids, of an object
        // or of a component: `line` 2 is the Line component, while `rendererToReverse` 5 is the
        // Sprite object that only appears further down.
        std::ofstream(base_ / "content" / "scenes" / (name + ".scene"))
            << R"({"roots": [
            {"id": 8, "name": "Level", "components": [{"id": 9, "type": "Orvelle.Gloamward.LevelManager"}]},
            {"id": 1, "name": "Track", "transform": {"position": [1, 2, 0]},
             "components": [{"id": 2, "type": "Orvelle.Utils.Line", "fields": {
                "breakPrecision": )"
            << precision << R"(, "addToGlobalLine": false,
                "curveColor": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "keepCurveAlwaysVisible": false,
                "isLooping": true,
                "nodes": [
                  {"mode": 4, "position": [0, 0, 0], "parent": 1, "isInit": true, "parentObj": 2,
                   "lengthToNext": 4, "lengthPercent": 0.5, "startPosition": 0.25},
                  {"mode": )"
            << secondMode << R"(, "position": [4, 0, 0], "tangentLeft": [4, 0, 0], "tangentRight": [4, 1, 0]},
                  {"position": [4, 3, 0], "tangentLeft": [4, 2, 0], "tangentRight": [4, 3, 0]}]}}]},
            {"id": 3, "name": "Cart", "transform": {"position": [1, 2, 0]},
             "components": [{"id": 4, "type": "Orvelle.Utils.LineFollower", "fields": {
                "speed": 3, "selfOrientation": true, "rendererToReverse": 5, "useGlobalLine": false,
                "line": 2}}],
             "children": [{"id": 5, "name": "Sprite"}]},
            {"id": 6, "name": "Loose Cart",
             "components": [{"id": 7, "type": "Orvelle.Utils.LineFollower", "fields": {"line": 2}}]}]})";
    }

    std::filesystem::path base_;
};

// Follows the authored values through loading, then through movement. The track stands at (1, 2,
// 0), so in the world its line runs from there to (5, 2, 0) and up to (5, 5, 0), 7 units in all.
TEST_F(AuthoredTracks, ALineAndItsFollowersReadEveryFieldAndTravelFromAnEventList) {
    WriteScene("Yard", "10", "0");
    platform::log::Capture capture;
    platform::Scene* scene = platform::SceneLoading::LoadScene("Yard");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 4u) << "the scene's own level manager serves the followers";
    auto* manager = scene->Root(0).GetComponent<Orvelle::Gloamward::LevelManager>();
    const Line* line = scene->Root(1).GetComponent<Line>();
    LineFollower* cart = scene->Root(2).GetComponent<LineFollower>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(cart, nullptr);
    // The scene file lists no handler for this event, so the one found here was attached by the
    // time loading returned. The end-of-line check further down relies on it.
    EXPECT_EQ(cart->endOfLine.Count(), 1u);

    EXPECT_EQ(line->breakPrecision, 10);
    EXPECT_FALSE(line->addToGlobalLine);
    EXPECT_EQ(line->curveColor, (platform::Color{1, 0.5f, 0, 1}));
    EXPECT_FALSE(line->keepCurveAlwaysVisible);
    EXPECT_TRUE(line->isLooping);
    ASSERT_EQ(line->nodes.size(), 3u);
    const Line::Node& first = line->nodes[0];
    EXPECT_EQ(first.mode, Mode::TagentFull);
    EXPECT_EQ(first.parent.Get(), &scene->Root(1).GetTransform());
    EXPECT_TRUE(first.isInit);
    EXPECT_EQ(first.parentObj.Get(), line);
    EXPECT_EQ(first.lengthToNext, 4.0f);
    EXPECT_EQ(first.lengthPercent, 0.5f);
    EXPECT_EQ(first.startPosition, 0.25f);
    EXPECT_EQ(line->nodes[1].tangentRight, (Vector3{4, 1, 0}));
    EXPECT_EQ(line->nodes[2].mode, Mode::Free) << "a mode left out is the default";
    // A precision of 10 gives a curve 11 samples, and the straight segment adds one, hence 12.
    EXPECT_EQ(line->segmentCount(), 12) << "flattened on creation: 1 straight, 11 curve samples";
    // The line opted out through `addToGlobalLine`, so it is missing from the global list but
    // still counted among all lines.
    EXPECT_TRUE(Line::GlobalLines().empty());
    EXPECT_EQ(Line::AllLines().size(), 1u);

    EXPECT_EQ(cart->speed, 3.0f);
    EXPECT_TRUE(cart->selfOrientation);
    EXPECT_EQ(cart->rendererToReverse.Get(), &scene->Root(2).Child(0));
    EXPECT_FALSE(cart->useGlobalLine);
    EXPECT_EQ(cart->line.Get(), line);
    // This cart authors nothing but its line, so the values below are the defaults that a left-out
    // field keeps.
    const LineFollower* loose = scene->Root(3).GetComponent<LineFollower>();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->speed, 0.0f);
    EXPECT_TRUE(loose->useGlobalLine);
    EXPECT_EQ(LineFollower::Followers().size(), 2u);

    // The first frame puts the cart on the line; an event list starts it (3 a second, 0.05 a frame).
    platform::Engine::Get().RunFrame();
    EXPECT_TRUE(
        capture.Contains("LineFollower on 'Loose Cart': selfOrientation is set but rendererToReverse is "
                         "missing; nothing is mirrored"));
    // The first node is at the track's own origin, so the cart starts at the track's position.
    EXPECT_TRUE(Near(WorldOf(*cart), Vector3{1, 2, 0}, 1e-6f));
    // StartMove is looked up by name through the type registry, so renaming the method breaks this
    // test at run time and not when it is compiled.
    const platform::TypeInfo* type = platform::TypeRegistry::Of(*cart);
    ASSERT_NE(type, nullptr);
    type->FindMethod("StartMove", false)->Invoke(*cart, {});
    // Cleared by hand so that the true value read at the end comes from the frames run after this
    // point.
    manager->lineEnded = false;
    // 100 frames at 0.05 make 5 units: 4 along x and 1 up the curve, which is (5, 3, 0) in the
    // world.
    platform::Engine::Get().RunFrames(100);
    EXPECT_TRUE(Near(WorldOf(*cart), Vector3{5, 3, 0}, 1e-3f));
    EXPECT_FALSE(manager->lineEnded);
    // 50 more frames bring the distance to 7.5, past the line's 7, so the cart must stop exactly
    // on the last node and not run beyond it.
    platform::Engine::Get().RunFrames(50);
    EXPECT_TRUE(Near(WorldOf(*cart), Vector3{5, 5, 0}, 1e-5f));
    EXPECT_FALSE(cart->startMove);
    EXPECT_TRUE(manager->lineEnded) << "the end of the line reached the level manager";
    // After 151 frames the loose cart's warning must still be the only line, so a message repeated
    // per frame would fail here.
    EXPECT_EQ(capture.Lines().size(), 1u) << "the warning is given once";
}

// The precision of 10000 is within its own range; it is the total that breaks the limit. Eleven
// nodes form 10 curves, and 10 x 10001 = 100010 is just over 100000, whereas 9 curves would give
// 90009 and fit.
TEST_F(AuthoredTracks, ALineThatWouldFlattenIntoTooManyBreakNodesIsRefused) {
    std::string nodes;
    for (int i = 0; i <= 10; ++i)  // 10 curves of 10001 samples
        nodes += (i ? ", " : "") + std::string(R"({"position": [)") + std::to_string(i) + ", 0, 0]}";
    std::ofstream(base_ / "content" / "scenes" / "Endless.scene")
        << R"({"roots": [{"id": 1, "name": "Track", "components": [{"id": 2, "type": "Orvelle.Utils.Line",
           "fields": {"breakPrecision": 10000, "nodes": [)"
        << nodes << "]}}]}]}";
    platform::log::Capture capture;
    platform::SceneLoading::LoadScene("Endless");
    EXPECT_TRUE(capture.Contains(
        "breakPrecision: expected a precision that keeps the line within 100000 break nodes, got 10000"))
        << (capture.Lines().empty() ? "nothing logged" : capture.Lines()[0]);
    // Whatever line remains after the refusal must respect the limit. If none remains, the loop
    // has nothing to check and passes.
    for (const auto& line : Line::AllLines())
        EXPECT_LE(line->segmentCount(), Line::kMaxAuthoredBreakNodes);
}

// One invalid scene and the text its log must contain. `precision` and `secondMode` go into the
// JSON unquoted, so they are kept as strings.
struct Refusal {
    std::string name;
    std::string precision;
    std::string secondMode;
    std::string message;
};

class RefusedTrack : public AuthoredTracks, public ::testing::WithParamInterface<Refusal> {};

// Only the log is checked, for a message that starts with the field's name, so an author can tell
// which value to correct.
TEST_P(RefusedTrack, IsNamedByItsField) {
    const Refusal& r = GetParam();
    WriteScene("Broken", r.precision, r.secondMode);
    platform::log::Capture capture;
    platform::SceneLoading::LoadScene("Broken");
    EXPECT_TRUE(capture.Contains(r.message))
        << (capture.Lines().empty() ? "nothing logged" : capture.Lines()[0]);
}

// Each case breaks one field and keeps the other valid, so the message cannot come from the wrong
// one. 0 and 10001 lie just outside the accepted 1 to 10000, and 7 lies above the highest mode, 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTrack,
    ::testing::Values(Refusal{"no precision", "0", "0",
                              "breakPrecision: expected a precision from 1 to 10000, got 0"},
                      Refusal{"too fine a precision", "10001", "0",
                              "breakPrecision: expected a precision from 1 to 10000, got 10001"},
                      Refusal{"an unknown mode", "25", "7",
                              "mode: expected a mode from 0 (Free) to 4 (TagentFull), got 7"}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
}  // namespace tracks_test
