/*
 * Feeds small JSON templates, each with one collider, through the authored reader and compares the
 * faults it reports with the exact text expected. Zero is the boundary: a side or radius of 0 is
 * accepted, anything below is refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/core/engine.h"
#include "world_test.h"

namespace {

// The fault lines of a template node holding one `component` with `fields`.
std::vector<std::string> Read(const std::string& component, const std::string& fields) {
    // The fields are pasted into the node as text, so they must be a complete JSON object.
    nlohmann::json node;
    std::string error;
    EXPECT_TRUE(platform::ParseAuthoredJson(
        R"({"name": "Body", "components": [{"type": ")" + component + R"(", "fields": )" + fields + "}]}",
        node, error))
        << error;
    platform::FaultList faults("Body.prefab");
    platform::AuthoredReader reader(faults, true);
    // Held in a local although nothing reads it, so that the built object outlives ResolvePending.
    const auto root = reader.BuildRoot(node);
    reader.ResolvePending();
    return faults.Lines();
}

using ColliderFields = test::WorldTest;

TEST_F(ColliderFields, NegativeSizesAndRadiiAreRefusedNamingTheField) {
    const struct {
        const char* component;
        const char* fields;
        const char* line;  // empty: accepted
    } cases[] = {
        {"BoxCollider2D", R"({"size": [0, 2]})", ""},
        {"BoxCollider2D", R"({"size": [1, -2]})",
         "Body.prefab: Body/[BoxCollider2D].size: expected no side below 0, got [1.0, -2.0]"},
        {"CircleCollider2D", R"({"radius": -0.5})",
         "Body.prefab: Body/[CircleCollider2D].radius: expected a radius of at least 0, got -0.5"},
        {"BoxCollider3D", R"({"size": [1, 1, -1]})",
         "Body.prefab: Body/[BoxCollider3D].size: expected no side below 0, got [1.0, 1.0, -1.0]"},
        {"SphereCollider3D", R"({"radius": 0})", ""},
        {"SphereCollider3D", R"({"radius": -3})",
         "Body.prefab: Body/[SphereCollider3D].radius: expected a radius of at least 0, got -3.0"},
    };
    for (const auto& c : cases) {
        // An empty line becomes an empty list, so an accepted case must report no fault at all,
        // and a refused one exactly one.
        const std::vector<std::string> expected =
            *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{};
        EXPECT_EQ(Read(c.component, c.fields), expected) << c.component << " " << c.fields;
    }
}

}  // namespace
