#pragma once
// Internal: reading one scene file into detached root trees (shared by scene loading and the
// content check). The trees are complete, references resolved, and no hook has run.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/authored_reader.h"
#include "platform/core/scene_object.h"

namespace platform {

// The display name of a scene's file ("content/scenes/Bedroom.scene").
std::string SceneDisplayName(std::string_view name);

// Reads content/scenes/<name>.scene. False with faults recorded when it is missing or bad
// (`roots` is then empty).
bool ReadSceneFile(std::string_view name, std::vector<std::unique_ptr<SceneObject>>& roots,
                   FaultList& faults);

}  // namespace platform
