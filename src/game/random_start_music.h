#pragma once
// `RandomStartMusic`: each time it is enabled, moves the audio source of its object to a point of
// its clip drawn uniformly from `rangeStartMusic` (fractions of the clip's length), so a looping
// tune does not start at the same note every time. A source already playing jumps there; one that
// plays later starts there. Without a source or a clip it does nothing.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "runtime/min_max_slider.h"

namespace Orvelle::Gloamward {

class RandomStartMusic : public platform::Component {
  public:
    // Authored: the fraction of the clip at which playback starts.
    Tools::MinMaxSlider rangeStartMusic{.limitMin = 0.0f, .limitMax = 1.0f, .min = 0.0f, .max = 1.0f};

    platform::Ref<platform::AudioSource> audioSource;  // found on enable

  protected:
    void OnEnable() override;
};

}  // namespace Orvelle::Gloamward
