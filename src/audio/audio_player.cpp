/*
 * Ties the player's life cycle to its pooled source, keeping the seconds left in `lifetime`.
 */
#include "audio/audio_player.h"

#include "audio/pooled_source_hooks.h"

namespace Orvelle::Tools {

void AudioPlayer::Hold() {
    // A missing source or clip gives 0, which already meets ReleaseCondition, looping or not.
    lifetime = pooled_source::Start(elements);
    Player::Hold();
}

void AudioPlayer::Releasing() { pooled_source::Stop(elements); }
void AudioPlayer::Updating() { lifetime = pooled_source::RunDown(lifetime, loop); }
void AudioPlayer::Pausing() { pooled_source::Pause(elements); }
void AudioPlayer::Resuming() { pooled_source::Resume(elements); }

}  // namespace Orvelle::Tools
