#pragma once
// `Delimitor`, game copy: the limiter of the game's camera rig (camera_manned.h). Everything it
// does is in delimitor_base.h; the toolkit copy (toolkit_delimitor.h) is the same.

#include "game/delimitor_base.h"

namespace Orvelle::Gloamward {

class Delimitor final : public Orvelle::Tools::rig::DelimitorBase {};

}  // namespace Orvelle::Gloamward
