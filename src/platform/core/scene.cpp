/*
 * Defines the destructor here, where `SceneObject` is complete, so `roots_` can delete its
 * objects.
 */
#include "platform/core/scene.h"

#include "platform/core/scene_object.h"

namespace platform {

Scene::~Scene() = default;

}  // namespace platform
