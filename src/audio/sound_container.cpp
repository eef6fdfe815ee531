/*
 * Connects the container's callbacks to the pooled source hooks, with the seconds left deciding
 * when the sound is released.
 */
#include "audio/sound_container.h"

#include "audio/pooled_source_hooks.h"

namespace Orvelle::Tools {

void SoundContainer::Hold() {
    // Set before the base registers the poll, because the initial 0 already meets
    // ReleaseCondition.
    lifetime = pooled_source::Start(elements);
    EmitterContainer::Hold();
}

void SoundContainer::Releasing() { pooled_source::Stop(elements); }
void SoundContainer::Updating() { lifetime = pooled_source::RunDown(lifetime, loop); }
void SoundContainer::Pausing() { pooled_source::Pause(elements); }
void SoundContainer::Resuming() { pooled_source::Resume(elements); }

}  // namespace Orvelle::Tools
