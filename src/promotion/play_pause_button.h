#pragma once
// `PlayPauseButton`: the play/pause icon of a video. The image on its own object shows
// `playButton` while the video is paused and `pauseButton` while it plays.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

namespace Orvelle::Bellmast {

class PlayPauseButton : public platform::Component {
  public:
    // Authored: the two symbols.
    platform::Ref<platform::Sprite> playButton;
    platform::Ref<platform::Sprite> pauseButton;
    // The button's image (on its own object).
    platform::Ref<platform::Image> img;

    // Shows the play symbol.
    void OnPause();
    // Shows the pause symbol.
    void OnPlay();

  protected:
    void OnCreate() override;
};

}  // namespace Orvelle::Bellmast
