#pragma once
// `LoadScene`: lets an authored scene object load a scene, behind the transition screen or at once.
//
// Load() first passes `transitionSelect` to the screen (made if none is found), whether or not the
// screen is used, then either asks the screen to load `sceneToLoad` (with `delay` as its
// pre-delay and no readiness predicate) or loads it at once, synchronously, as the only scene.
// Play() always loads at once and leaves the screen alone; it is meant for authored event lists.
// With `loadOnAwake`, Load() runs as the component is created.

#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace Orvelle::Tools {

class LoadScene : public platform::Component {
  public:
    // Authored settings.
    std::string sceneToLoad;
    bool loadOnAwake = false;
    bool useTransition = true;
    int32_t transitionSelect = 0;  // the look of the transition
    float delay = 0.0f;            // the screen's pre-delay

    void Load();
    void Play();

  protected:
    void OnCreate() override;
};

}  // namespace Orvelle::Tools
