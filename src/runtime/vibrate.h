#pragma once
// `Vibrate`: makes the device vibrate for `timeVibration` seconds. The vibration runs on the
// routine host, so it goes on when this component or its scene goes away (a scene load).

#include "platform/authoring/reflect.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace Orvelle::Tools {

class Vibrate : public platform::Component {
  public:
    float TimeVibration() const { return timeVibration; }

    // Sets `timeVibration` to `time`, then starts a vibration.
    void Vibration(float time);
    // Starts a vibration of `timeVibration` seconds: the device is asked to vibrate at once and
    // again on every following frame while time remains (game clock).
    void Vibration();

  private:
    GW_REFLECT_ACCESS;
    static platform::Routine VibrationRoutine(float seconds);

    float timeVibration = 0.1f;  // seconds of vibration
};

}  // namespace Orvelle::Tools
