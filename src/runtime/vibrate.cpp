#include "runtime/vibrate.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {

void Vibrate::Vibration(float time) {
    timeVibration = time;
    Vibration();
}

void Vibrate::Vibration() { CoroutineHolder::HoldCoroutine(VibrationRoutine(timeVibration)); }

// Takes the duration by value: the routine outlives this component when a scene load removes it.
platform::Routine Vibrate::VibrationRoutine(float seconds) {
    float remaining = seconds;
    platform::GetDevice().Vibrate();
    for (;;) {
        co_await platform::NextFrame{};
        remaining -= platform::Engine::Get().Clock().FrameTime();
        if (remaining < 0.0f) co_return;
        platform::GetDevice().Vibrate();
    }
}

}  // namespace Orvelle::Tools

// Event lists call the no-argument form (the registry keys methods by name alone); the authored
// `timeVibration` says how long.
GW_REFLECT(Orvelle::Tools::Vibrate, "Orvelle.Tools.Vibrate", platform::Component)
    .Field("timeVibration", &Orvelle::Tools::Vibrate::timeVibration)
    .Method("Vibration",
            static_cast<void (Orvelle::Tools::Vibrate::*)()>(&Orvelle::Tools::Vibrate::Vibration))
    .Method("Vibration",
            static_cast<void (Orvelle::Tools::Vibrate::*)(float)>(&Orvelle::Tools::Vibrate::Vibration));
