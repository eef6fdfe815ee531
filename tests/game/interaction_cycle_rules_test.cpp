// The content check names the trigger interactions and interaction controllers that fire each
// other, or themselves, with no delay, file by file, and nothing that waits before firing back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "world_test.h"

namespace game_test {
namespace {

class InteractionCycleRule : public test::WorldTest {
  protected:
    ~InteractionCycleRule() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& path, const std::string& text) const {
        const auto file = root_ / "content" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::vector<std::string> Check() const { return platform::CheckContent(root_ / "content"); }

    const std::filesystem::path root_ =
        std::filesystem::temp_directory_path() /
        ("gw_cycle_rule_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// A trigger interaction whose entry for `id` fires `ids` on the component `target` after `min`
// seconds (Timed), or at once.
std::string Entry(const std::string& id, int target, const std::string& ids, float min = 0.0f) {
    return R"({"idTriggerType": ")" + id + R"(", "selections": [{"typeCondition": 1, "min": )" +
           std::to_string(min) + R"(, "from": )" + std::to_string(target) + R"(, "triggerSelected": [)" +
           ids + "]}]}";
}
std::string Interaction(int id, const std::string& name, const std::string& entries) {
    return R"({"id": )" + std::to_string(id * 10) + R"(, "name": ")" + name + R"(", "components": [{"id": )" +
           std::to_string(id) +
           R"(, "type": "Orvelle.Gloamward.TriggerInteraction", "fields": {"interactions": [)" + entries +
           "]}}]}";
}

TEST_F(InteractionCycleRule, NamesEachZeroDelayCycleWithItsFileObjectsAndIds) {
    // Bed and Lamp fire each other at once; Clock fires Bell back only after a second; Owl fires
    // its own id from its event list.
    Write(
        "scenes/Bedroom.scene",
        R"({"roots": [{"id": 100, "name": "Root", "children": [)" +
            Interaction(1, "Bed", Entry("a", 2, R"("b")")) + "," +
            Interaction(2, "Lamp", Entry("b", 1, R"("a")")) + "," +
            Interaction(3, "Clock", Entry("tick", 4, R"("ring")", 1.0f)) + "," +
            Interaction(4, "Bell", Entry("ring", 3, R"("tick")")) + "," +
            R"({"id": 50, "name": "Owl", "components": [{"id": 5, "type": "Orvelle.Gloamward.TriggerInteraction",
                  "fields": {"interactions": [{"idTriggerType": "hoot",
                      "events": [{"target": 5, "method": "FireEvent", "arg": "hoot"}]}]}}]})" +
            "]}]}");
    // A template whose container plays itself at once.
    Write("resources/Props/Chest.prefab", R"({"root": {"name": "Chest", "components": [{"id": 1,
        "type": "Orvelle.Tools.InteractionController", "fields": {"resources": [{"name": {"value": "open"},
        "selectors": [{"controller": 1, "selectedValues": [{"selectedValue": "open"}]}]}]}}]}})");
    Write("scenes/Empty.scene", R"({"roots": [{"name": "Root"}]})");

    std::vector<std::string> faults = Check();
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults,
              (std::vector<std::string>{
                  "content/resources/Props/Chest.prefab: fires itself with no delay, the repeat refused "
                  "when played: Chest 'open' -> Chest 'open'",
                  "content/scenes/Bedroom.scene: fires itself with no delay, the repeat refused when "
                  "played: Root/Bed 'a' -> Root/Lamp 'b' -> Root/Bed 'a'",
                  "content/scenes/Bedroom.scene: fires itself with no delay, the repeat refused when "
                  "played: Root/Owl 'hoot' -> Root/Owl 'hoot'"}));
}

}  // namespace
}  // namespace game_test
