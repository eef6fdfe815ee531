#pragma once
// An object tree built from authored JSON text, read as scene loading reads a file: fields,
// references within the file and event lists resolved, every fault a line of `faults` (named
// after `file`). For the tests of reflected components.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/core/scene_object.h"

namespace test {

inline std::unique_ptr<platform::SceneObject> ReadAuthoredTree(const std::string& json,
                                                               const std::string& file,
                                                               std::vector<std::string>& faults) {
    nlohmann::json node;
    std::string error;
    EXPECT_TRUE(platform::ParseAuthoredJson(json, node, error)) << error;
    platform::FaultList found(file);
    platform::AuthoredReader reader(found, true);
    auto root = reader.BuildRoot(node);
    reader.ResolvePending();
    faults = found.Lines();
    return root;
}

}  // namespace test
