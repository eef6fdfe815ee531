#pragma once
// `CameraManned`, toolkit copy: the camera rig switched by the toolkit's states and limited by the
// toolkit's `Delimitor`. Everything it does is in camera_rig.h, which lists how it differs from
// the game copy (camera_manned.h).

#include "game/camera_rig.h"
#include "game/toolkit_delimitor.h"
#include "game/toolkit_state_able.h"

namespace Orvelle::Tarnstep {

class CameraManned final
    : public Orvelle::Tools::rig::CameraRig<CameraManned, Orvelle::Tools::StateAble, Delimitor,
                                            Orvelle::Tools::rig::RigCopy::Toolkit> {};

}  // namespace Orvelle::Tarnstep
