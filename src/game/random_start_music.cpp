/*
 * Seeks the audio source to a random sample of its clip on each enable, after forcing the drawn
 * fraction to be finite and within 0 to 1.
 */
#include "game/random_start_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void RandomStartMusic::OnEnable() {
    audioSource = GetComponent<platform::AudioSource>();
    platform::AudioSource* source = audioSource.Get();
    if (source == nullptr) return;
    const platform::AudioClip* clip = source->Clip();
    if (clip == nullptr) return;
    const float drawn = rangeStartMusic.Random();
    // A range outside the clip, or not a number, keeps to the clip.
    const double fraction = std::isfinite(drawn) ? std::clamp(static_cast<double>(drawn), 0.0, 1.0) : 0.0;
    // Worked in double because float holds whole numbers exactly only up to 16,777,216. A fraction
    // of 0.25 in a clip of 480,000 samples gives 120,000.
    source->SetTimeSamples(static_cast<int64_t>(fraction * static_cast<double>(clip->Samples())));
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::RandomStartMusic, "Orvelle.Gloamward.RandomStartMusic", platform::Component)
    .Field("rangeStartMusic", &Orvelle::Gloamward::RandomStartMusic::rangeStartMusic);
