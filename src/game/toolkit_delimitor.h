#pragma once
// `Delimitor`, toolkit copy: the limiter of the toolkit's camera rig (toolkit_camera_manned.h).
// Everything it does is in delimitor_base.h; the game copy (delimitor.h) is the same.

#include "game/delimitor_base.h"

namespace Orvelle::Tarnstep {

class Delimitor final : public Orvelle::Tools::rig::DelimitorBase {};

}  // namespace Orvelle::Tarnstep
