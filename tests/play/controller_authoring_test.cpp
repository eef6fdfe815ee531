/*
 * Loads a controller with its container list from scene files written on the spot, and checks that
 * what was authored arrives, plays and is copied. The fixture points the resources at a temporary
 * content folder; a test writes a scene there, loads it by name and works with the component it
 * finds on the root object. The second test feeds in a value out of range and reads the complaint
 * from the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/authoring/object_template.h"
#include "platform/authoring/reflection.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// A content folder of its own for the test's life; the built-in content is the root again after.
class AuthoredController : public PlayTest {
  protected:
    AuthoredController() {
        base_ =
            std::filesystem::temp_directory_path() / ("gw-play-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(base_ / "content" / "scenes");
        std::filesystem::create_directories(base_ / "content" / "resources");
        platform::Resources::SetContentRoot(base_ / "content");
    }
    ~AuthoredController() override {
        // The root is set back before the folder is removed, so it does not point at a deleted
        // place. The removal takes an error code because a destructor must not throw.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    // The three containers share two ids: "door-open" belongs to the first and the silent third,
    // "door-shut" to the second. The position starts at 1, and only the mode varies.
    void WriteScene(const std::string& name, int playMode) {
        std::ofstream(base_ / "content" / "scenes" / (name + ".scene"))
            << R"({"roots": [{"id": 1, "name": "Door",
            "components": [{"id": 2, "type": "PlayTest.TrackController", "fields": {
                "playMode": )"
            << playMode << R"(, "positionPlay": 1, "resources": [
                {"name": {"value": "door-open"}, "label": "creak", "length": 2.5},
                {"name": {"value": "door-shut"}, "label": "slam"},
                {"name": {"value": "door-open"}, "label": "squeak", "silent": true}]}}]}]})";
    }
    std::filesystem::path base_;
};

TEST_F(AuthoredController, AControllerAndItsContainerListLoadFromASceneAndCopyWithTheObject) {
    WriteScene("Hall", 1);
    platform::Scene* scene = platform::SceneLoading::LoadScene("Hall");
    ASSERT_NE(scene, nullptr);
    auto* door = scene->RootCount() > 0 ? scene->Root(0).GetComponent<TrackController>() : nullptr;
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetMode(), TrackController::Mode::Loop);
    EXPECT_EQ(door->Position(), 1);
    ASSERT_EQ(door->Resources().size(), 3u);
    EXPECT_EQ(door->Resources()[0].Id(), "door-open");
    EXPECT_EQ(door->Resources()[0].length, 2.5f);
    EXPECT_TRUE(door->Resources()[2].silent);

    // The id matches the first and third containers, but the silent one plays nothing, so "creak"
    // is the only entry. The lifetime is then the 2.5 s of that one player.
    door->Play(std::string("door-open"));
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak"}));
    EXPECT_EQ(door->GetLifetime("door-open"), 2.5f);
    door->Play();  // Loop from position 1: position 2, the silent one
    EXPECT_EQ(door->Position(), 2);
    EXPECT_EQ(Played().size(), 1u);

    // Event lists reach the controller by name, with or without an id.
    const platform::TypeInfo* type = platform::TypeRegistry::Of(*door);
    ASSERT_NE(type, nullptr);
    platform::EventArg shut;
    shut.kind = platform::ArgKind::String;
    shut.stringValue = "door-shut";
    // The flag passed to FindMethod picks the form of the method: true for the one taking an
    // argument, false for the one without.
    type->FindMethod("Play", true)->Invoke(*door, shut);
    type->FindMethod("Abort", false)->Invoke(*door, {});
    EXPECT_EQ(Played().back(), "slam");
    EXPECT_TRUE(door->PlayerAt("door-shut", 0)->IsAborted());

    auto* copy = platform::Instantiate(*door);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Resources().size(), 3u);
    EXPECT_EQ(copy->Resources()[1].Id(), "door-shut");
    EXPECT_EQ(copy->Running("door-open"), 0u) << "running players are not authored";
}

TEST_F(AuthoredController, AnUnknownPlayModeIsRefusedNamingTheField) {
    WriteScene("Broken", 9);
    // The capture has to exist before the load, since the message is logged while the scene is
    // being read.
    platform::log::Capture capture;
    platform::SceneLoading::LoadScene("Broken");
    EXPECT_TRUE(capture.Contains("playMode: expected a mode from 0 (Random) to 3 (Position)"))
        << (capture.Lines().empty() ? "nothing logged" : capture.Lines()[0]);
}

}  // namespace
}  // namespace play_test
