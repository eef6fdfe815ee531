#pragma once
// `RandomStartAnimation`: starts its object's looping animation at a random point when enabled
// (with `PlayOnWake`), so that copies of one object do not move in step. It works wherever it
// stands among its object's components: a state machine that has not started its controller yet
// is started first, and a clip animation that plays automatically starts from the time set.

#include "platform/authoring/reflect.h"
#include "platform/core/component.h"

namespace Orvelle::Tools {

class RandomStartAnimation : public platform::Component {
  public:
    bool PlayOnWake = true;  // authored

    // With a state machine: plays the state current on its first layer again (by full path, on
    // the first layer that has it) from a normalised time drawn from 0.1 to 1. Otherwise, with a
    // clip animation: sets its play time to a number drawn from 0 to its default clip's length.
    void PlayCurrentAnimationAtRandomTime();

  protected:
    void OnEnable() override {
        if (PlayOnWake) PlayCurrentAnimationAtRandomTime();
    }
};

}  // namespace Orvelle::Tools
