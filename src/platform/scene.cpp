/*
 * Defines the scene's defaulted destructor with the scene object header included.
 */
#include "platform/scene.h"

#include "platform/scene_object.h"

namespace platform {

Scene::~Scene() = default;

}  // namespace platform
