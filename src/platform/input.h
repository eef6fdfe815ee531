#pragma once
// This frame's input: touches, mouse buttons and position, keys. Filled at the first step of each
// frame from the input backend.

namespace platform {

class Input {
  public:
    // Frame step 1.
    void BeginFrame() {}
    void Reset() {}
};

}  // namespace platform
