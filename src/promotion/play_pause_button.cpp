#include "promotion/play_pause_button.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Bellmast {

void PlayPauseButton::OnCreate() { img = platform::Ref<platform::Image>(GetComponent<platform::Image>()); }

void PlayPauseButton::OnPause() {
    if (platform::Image* image = img.Get()) image->sprite = playButton;
}

void PlayPauseButton::OnPlay() {
    if (platform::Image* image = img.Get()) image->sprite = pauseButton;
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::PlayPauseButton, "Orvelle.Bellmast.PlayPauseButton", platform::Component)
    .Field("playButton", &Orvelle::Bellmast::PlayPauseButton::playButton)
    .Field("pauseButton", &Orvelle::Bellmast::PlayPauseButton::pauseButton)
    .Method("OnPause", &Orvelle::Bellmast::PlayPauseButton::OnPause)
    .Method("OnPlay", &Orvelle::Bellmast::PlayPauseButton::OnPlay);
