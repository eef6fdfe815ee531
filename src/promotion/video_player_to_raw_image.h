#pragma once
// `VideoPlayerToRawImage`: the image element that shows a promotion video. Prepare() hides the
// panel's controls and keeps the picture transparent until the video's first picture is ready,
// then shows everything (Assign). A video that is not ready within `prepareTimeoutSeconds` of game
// time, or that cannot be prepared, is logged once and the panel falls back to hidden, as Hide()
// leaves it, instead of waiting on. Play() toggles playing and pausing once ready (asked before, it
// plays as soon as the picture is ready); starting one video hides and stops every other panel,
// so only one plays at a time. Disabling a panel that was set up hides it and stops its video.
//
// The video player and the raw image sit on the same object; the sound goes through the audio
// source there (added when missing) at half volume. The panel's items are its own object and
// every descendant, depth first; the first slider among them gets the range 0 to 1, the first
// play/pause button follows playback.

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/video/video_player.h"
#include "promotion/play_pause_button.h"

namespace Orvelle::Bellmast {

class VideoPlayerToRawImage : public platform::Component {
  public:
    // Every live panel, in creation order.
    static inline std::vector<platform::Ref<VideoPlayerToRawImage>> instances;

    // Authored settings.
    bool shutOtherInstancesOnPlay = true;
    // How long Prepare() waits for the first picture, in seconds of game time.
    float prepareTimeoutSeconds = 10.0f;

    platform::Ref<platform::VideoPlayer> vp;
    platform::Ref<platform::RawImage> ri;
    platform::Ref<platform::Slider> slider;
    std::vector<platform::Ref<platform::SceneObject>> items;
    platform::Ref<PlayPauseButton> button;
    bool init = false;
    bool ready = false;
    bool play = false;

    // Finds the player, image, items, slider and button; runs once.
    void Init();
    void Hide();
    void Prepare();
    // The first picture is ready: shows the panel (and plays, if asked meanwhile).
    void Assign();
    void Play();
    void ShowAndPlay();

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The video did not get ready: logs why, once, and hides the panel.
    void GiveUp(const std::string& why);
    // Sets the active flag of every item; false when that destroyed this panel.
    bool SetItemsActive(bool active);
    void SetAlpha(float alpha);
};

}  // namespace Orvelle::Bellmast
