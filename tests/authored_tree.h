#pragma once
// Authored JSON text read as the loader reads it, for the tests of reflected types: an object
// tree, as scene loading reads a file (fields, references within the file and event lists
// resolved, every fault a line of `faults`, named after `file`), or the fields of one record.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/authoring/reflection.h"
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

// The fault lines of a `T` whose fields are read from authored JSON text (an object of fields),
// as a data asset's are; `file` names them and `where` is the path they start with.
template <class T>
std::vector<std::string> ReadAuthoredFields(const std::string& fields, const std::string& file,
                                            const std::string& where) {
    nlohmann::json json;
    std::string error;
    EXPECT_TRUE(platform::ParseAuthoredJson(fields, json, error)) << error;
    platform::FaultList faults(file);
    platform::AuthoredReader reader(faults, false);
    T read;
    reader.ReadFields(json, platform::TypeRegistry::Of<T>(), read, where);
    return faults.Lines();
}

}  // namespace test
