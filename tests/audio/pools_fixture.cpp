/*
 * Puts the engine's shared audio, content and clock state into a known setup before each test,
 * resets the engine and clock afterwards, and makes silent clips.
 */
#define GW_DEFINE_ALLOCATION_COUNTER
#include "pools_fixture.h"

#include "alloc_counter.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"

namespace audio_pools_test {

PoolsTestBase::PoolsTestBase() {
    platform::AudioSystem::Get().UseDevice(false);
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    platform::Engine::Get().Clock().SetFixedStep(kFrame);
}

PoolsTestBase::~PoolsTestBase() {
    platform::Engine::Get().Reset();
    platform::Engine::Get().Clock().RestoreDefaults();
}

platform::AudioClip& PoolsTestBase::Clip(const std::string& name, double seconds) {
    // At 1000 samples a second, 0.2 seconds becomes 200 zero samples.
    const auto samples = static_cast<size_t>(seconds * 1000.0);
    clips_.push_back(platform::AudioClip::FromSamples(name, 1, 1000, std::vector<int16_t>(samples, 0)));
    // The vector holds pointers, so this reference stays good when later clips make it grow.
    return *clips_.back();
}

void PoolsTestBase::Frames(int count) { platform::Engine::Get().RunFrames(count); }

}  // namespace audio_pools_test
