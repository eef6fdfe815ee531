#pragma once
// `CameraManned`, game copy: the camera rig of the game's levels, switched by the game's states
// and limited by the game's `Delimitor`. Everything it does is in camera_rig.h.

#include "game/camera_rig.h"
#include "game/delimitor.h"
#include "game/state_able.h"

namespace Orvelle::Gloamward {

class CameraManned final : public Orvelle::Tools::rig::CameraRig<CameraManned, StateAble, Delimitor,
                                                                 Orvelle::Tools::rig::RigCopy::Game> {};

}  // namespace Orvelle::Gloamward
