// A tune that starts at a point of its clip drawn from the authored range.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/random_start_music.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::RandomStartMusic;
using platform::SceneObject;

// Checks at which sample a tune begins: a fraction drawn between min and max, taken of the clip's
// length. Make puts a fresh object with a source and the component into the active scene, and the
// start is already applied when it returns, so the tests read the position without running a
// frame. Turning the component off and on draws again.
class RandomStart : public test::WorldTest {
  protected:
    // A source holding a clip of 1000 samples, then the component, on one object.
    RandomStartMusic& Make(float min, float max) {
        // The object is built detached so that clip and range are set before Adopt brings the
        // component to life; set any later, they would miss the first start.
        auto object = SceneObject::CreateDetached("Music");
        source = &object->AddComponent<platform::AudioSource>();
        source->SetClip(clip.get());
        auto& music = object->AddComponent<RandomStartMusic>();
        music.rangeStartMusic.min = min;
        music.rangeStartMusic.max = max;
        SceneObject::Adopt(std::move(object), platform::Engine::Get().Scenes().ActiveScene());
        return music;
    }

    std::unique_ptr<platform::AudioClip> clip =
        platform::AudioClip::FromSamples("Tune", 1, 8000, std::vector<int16_t>(1000, 0));
    // Points at the source of the latest Make; each call replaces it.
    platform::AudioSource* source = nullptr;
};

TEST_F(RandomStart, StartsWithinTheRangeOfTheClipOnEveryEnable) {
    RandomStartMusic& atStart = Make(0, 0);
    EXPECT_EQ(source->TimeSamples(), 0);
    EXPECT_EQ(atStart.audioSource.Get(), source);

    // With min equal to max nothing is left to chance: 0.5 of 1000 samples is 500.
    RandomStartMusic& half = Make(0.5f, 0.5f);
    EXPECT_EQ(source->TimeSamples(), 500);
    source->Play();
    // Rewound by hand, so that a position of 500 afterwards can only come from the new enable.
    source->SetTimeSamples(0);
    half.SetEnabled(false);
    half.SetEnabled(true);
    EXPECT_EQ(source->TimeSamples(), 500) << "moved again on enable";

    for (int i = 0; i < 20; ++i) {
        Make(0.25f, 0.75f);
        EXPECT_GE(source->TimeSamples(), 250);
        EXPECT_LE(source->TimeSamples(), 750);
    }
}

TEST_F(RandomStart, ARangeOutsideTheClipOrWithoutASourceOrClipDoesNoHarm) {
    Make(NAN, NAN);
    EXPECT_EQ(source->TimeSamples(), 0);
    // Three times the clip's length would be sample 3000; the position is held at the clip's 1000.
    Make(3, 3);
    EXPECT_EQ(source->TimeSamples(), 1000);
    RandomStartMusic& music = Make(0.5f, 0.5f);
    source->SetClip(nullptr);
    music.SetEnabled(false);
    music.SetEnabled(true);
    EXPECT_EQ(source->TimeSamples(), 0);
    EXPECT_EQ(SceneObject::Create("Bare").AddComponent<RandomStartMusic>().audioSource.Get(), nullptr);
}

}  // namespace
