/*
 * Writes small JSON assets into a temporary content folder, then runs the content checker and the
 * resource loader over them and examines the objects that come out. A test must write its files
 * first and point Resources at the folder afterwards; the fixture's destructor points it back
 * before the folder is deleted. A saved path carries nodes and a sample table: loading builds the
 * table from the nodes, and later edits of a node reach it only through ComputePath, here called
 * by a viewer that refers to the same saved path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/authoring/content_check.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "tracks/path_saved.h"
#include "tracks/path_viewer.h"
#include "world_test.h"

using Orvelle::Tarnstep::PathViewer;
using Orvelle::Tools::PathSaved;
using platform::Vector3;

namespace {

namespace fs = std::filesystem;

// A content folder of its own, with saved paths and a template holding a viewer.
class SavedPaths : public test::WorldTest {
  protected:
    SavedPaths() {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process share the name, hence the removal before the folders are made.
        root_ = fs::path(testing::TempDir()) / ("saved_paths_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "resources" / "Paths");
        fs::create_directories(root_ / "scenes");
    }
    ~SavedPaths() override {
        // The content root is set through a static call and would outlast this fixture, leaving
        // later tests with a deleted folder.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        fs::remove_all(root_);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(root_ / "resources" / file) << text;
    }
    void WritePath(const std::string& name, const std::string& curve) {
        // The curve is pasted in as raw JSON, so "{}" ends up as "path": {} inside "fields".
        Write("Paths/" + name + ".asset",
              R"({"type": "Orvelle.Tools.PathSaved", "fields": {"path": )" + curve + "}}");
    }
    static std::string Node(const std::string& position) { return R"({"position": )" + position + "}"; }

    fs::path root_;
};

TEST_F(SavedPaths, LoadWithATableRebuiltFromTheirNodesAndRefuseUnusableCurves) {
    // The file's own table and length are stale: loading replaces them.
    WritePath("Good", R"({"precision": 4, "length": 99, "preComputedPath": [{"position": [7, 7, 7]}],
                          "path": [)" +
                          Node("[0, 0, 0]") + ", " + Node("[4, 0, 0]") + ", " + Node("[4, 4, 0]") + "]}");
    WritePath("OneNode", "{\"path\": [" + Node("[1, 2, 3]") + "]}");
    WritePath("NoPath", "{}");
    // Zero is just below the accepted range of 1 to 1000.
    WritePath("Coarse",
              R"({"precision": 0, "path": [)" + Node("[0, 0, 0]") + ", " + Node("[1, 0, 0]") + "]}");

    // The checker gets the folder as an argument, so it can run before the content root is set.
    // Three faults for four files: the stale table in Good is no fault.
    const std::vector<std::string> faults = platform::CheckContent(root_);
    ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
    // Returns the first fault that names the file, or a readable sentence, so that a failed
    // expectation prints something useful.
    auto fault = [&faults](const std::string& file) {
        for (const std::string& line : faults) {
            if (line.find(file) != std::string::npos) return line;
        }
        return std::string("no fault for " + file);
    };
    EXPECT_NE(fault("OneNode.asset").find("path: expected a curve of at least two nodes"), std::string::npos)
        << fault("OneNode.asset");
    EXPECT_NE(fault("NoPath.asset").find("path: expected a curve of at least two nodes"), std::string::npos)
        << fault("NoPath.asset");
    EXPECT_NE(fault("Coarse.asset").find("path.precision: expected a precision from 1 to 1000, got 0"),
              std::string::npos)
        << fault("Coarse.asset");

    platform::log::Capture log;
    platform::Resources::SetContentRoot(root_);
    EXPECT_EQ(platform::Resources::Load<PathSaved>("Paths/OneNode"), nullptr);
    PathSaved* saved = platform::Resources::Load<PathSaved>("Paths/Good");
    ASSERT_NE(saved, nullptr);
    // Two legs of 4 make 8, not the 99 written in the file.
    EXPECT_NEAR(saved->path.PathLength(), 8.0f, 1e-4f);
    EXPECT_EQ(saved->path.preComputedPath.size(), 10u);  // two segments of 4 + 1 samples
    // Three quarters of 8 is 6: the whole first leg of 4, then 2 up the second, which gives (4, 2,
    // 0).
    const Vector3 threeQuarters = saved->path.EvalLocal(0.75f);
    EXPECT_NEAR(threeQuarters.x, 4.0f, 1e-4f);
    EXPECT_NEAR(threeQuarters.y, 2.0f, 1e-4f);
}

TEST_F(SavedPaths, AViewerTakesItsDefaultsAndRebuildsItsPathOnRequest) {
    WritePath("Line", "{\"path\": [" + Node("[0, 0, 0]") + ", " + Node("[0, 6, 0]") + "]}");
    Write("Viewer.prefab", R"({"root": {"name": "Viewer", "components": [
        {"type": "Orvelle.Tarnstep.PathViewer", "fields": {"path": "Paths/Line", "showPreComputedPath": true}},
        {"type": "Orvelle.Tarnstep.PathViewer", "fields": {}}]}})");
    platform::Resources::SetContentRoot(root_);
    const auto* made = platform::Resources::Load<platform::ObjectTemplate>("Viewer");
    ASSERT_NE(made, nullptr);
    platform::SceneObject& object = made->Instantiate();
    ASSERT_NE(object.GetComponent<PathViewer>(), nullptr);
    PathViewer& viewer = *object.GetComponent<PathViewer>();
    ASSERT_NE(viewer.path.Get(), nullptr);
    EXPECT_TRUE(viewer.showPath);
    EXPECT_TRUE(viewer.showPreComputedPath);
    EXPECT_FALSE(viewer.alwaysVisible);
    EXPECT_EQ(viewer.pathColor, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(viewer.computedPathColor, (platform::Color{0.5f, 0.5f, 0.5f, 1}));

    // This is the object the viewer refers to, not a copy, so the edit below is what the viewer's
    // ComputePath picks up.
    PathSaved& saved = *viewer.path.Get();
    saved.path.MoveNode(1, Vector3{0, 10, 0});
    // Moving the node leaves the table alone, and evaluation reads the table: the end stays at 6
    // until the rebuild.
    EXPECT_EQ(saved.path.EvalLocal(1.0f), (Vector3{0, 6, 0}));
    viewer.ComputePath();
    EXPECT_EQ(saved.path.EvalLocal(1.0f), (Vector3{0, 10, 0}));

    // GetComponent gave the viewer with a path; the second one is found by walking all components
    // and keeping those the cast accepts.
    std::vector<PathViewer*> viewers;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* v = dynamic_cast<PathViewer*>(&object.ComponentAt(i))) viewers.push_back(v);
    }
    ASSERT_EQ(viewers.size(), 2u);
    EXPECT_EQ(viewers[1]->path.Get(), nullptr);
    viewers[1]->ComputePath();  // no path: nothing to do
}

}  // namespace
