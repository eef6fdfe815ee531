#pragma once
// Frame numbers of a run, as the input scripts, the events file and the autoplay summary count
// them: from 1, the first frame of the run. Between frames it is the number of the next frame.

#include <cstdint>

#include "platform/core/engine.h"

namespace gloamward::app {

// The frame being run (the engine's clock counts the frames completed since the run began).
inline uint64_t CurrentFrame() { return platform::Engine::Get().Clock().FrameCount() + 1; }

}  // namespace gloamward::app
