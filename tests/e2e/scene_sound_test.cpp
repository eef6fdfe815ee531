// What the shipped scenes sound like as they run: each plays its music loop (and a level its
// place's ambience) on the music group, fading in from silence; a ghost that pops out says its
// own little sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/catalogue/level_data.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game_driver.h"
#include "param_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"

namespace {

// Checks the sound of scenes by looking at their audio sources while frames run, with no sound
// device in use. A table of scenes and expected clips feeds SceneMusic, which loads each scene,
// compares its looping sources after one frame and looks at them again once the fade is over.
// GhostVoice sets up one level by hand, taps hiding places and counts the sources that play the
// matching clip.
struct SceneSound {
    const char* scene;
    // Names must be listed in alphabetical order, because the test sorts what it hears before
    // comparing: AmbienceBedroom comes before MusicBedroom.
    std::vector<std::string> loops;  // the clips that loop there
};

// The looping sources of the loaded scenes.
std::vector<platform::AudioSource*> Loops() {
    std::vector<platform::AudioSource*> sources;
    platform::FindObjectsOfType(sources);
    std::erase_if(sources, [](const platform::AudioSource* s) { return !s->loop; });
    return sources;
}

// The sources playing clip `name` now.
int Playing(const std::string& name) {
    std::vector<platform::AudioSource*> sources;
    platform::FindObjectsOfType(sources);
    int playing = 0;
    for (const platform::AudioSource* s : sources) {
        // A source may have no clip, so that is tested before the name is read.
        if (s->IsPlaying() && s->Clip() != nullptr && s->Clip()->Name() == name) ++playing;
    }
    return playing;
}

class SceneMusic : public e2e::GameDriver, public ::testing::WithParamInterface<SceneSound> {
  protected:
    void SetUp() override { platform::AudioSystem::Get().UseDevice(false); }
};

TEST_P(SceneMusic, LoopsItsMusicOnTheMusicGroupAndFadesItIn) {
    // The capture starts before the load, so that messages logged while loading count too.
    const platform::log::Capture log;
    ASSERT_NE(platform::SceneLoading::LoadScene(GetParam().scene), nullptr);
    // Just one frame: the sources have started, but the fade has barely begun, so the volume can
    // still be checked near silence.
    Frame();
    std::vector<std::string> heard;
    for (const platform::AudioSource* source : Loops()) {
        ASSERT_NE(source->Clip(), nullptr);
        heard.push_back(source->Clip()->Name());
        EXPECT_TRUE(source->IsPlaying()) << heard.back();
        EXPECT_EQ(source->outputGroup, "Music") << heard.back() << ": turned down with the music";
        EXPECT_LT(source->volume, 0.1f) << heard.back() << " starts all but silent";
    }
    std::sort(heard.begin(), heard.end());
    // The whole list is compared, so a missing loop, an extra one or the same clip looping twice
    // all fail.
    EXPECT_EQ(heard, GetParam().loops);

    Frames(120);  // two seconds: the fade is over
    for (const platform::AudioSource* source : Loops()) {
        EXPECT_FLOAT_EQ(source->volume, 0.6f) << source->Clip()->Name();
        EXPECT_TRUE(source->IsPlaying()) << source->Clip()->Name();
    }
    // The message after << is evaluated only when the check fails, so Lines()[0] is never read
    // from an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

// Level scenes expect an ambience and a music loop, the menu and the closing scene music alone.
// The last argument turns the scene name into the test's name.
INSTANTIATE_TEST_SUITE_P(Shipped, SceneMusic,
                         ::testing::Values(SceneSound{"Bedroom", {"AmbienceBedroom", "MusicBedroom"}},
                                           SceneSound{"Garden2", {"AmbienceGarden", "MusicGarden"}},
                                           SceneSound{"Kitchen", {"AmbienceKitchen", "MusicKitchen"}},
                                           SceneSound{"Attic2", {"AmbienceAttic", "MusicAttic"}},
                                           SceneSound{"Menu", {"MusicMenu"}},
                                           SceneSound{"Closing", {"MusicClosing"}}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.scene); });

class GhostVoice : public e2e::GameDriver {
  protected:
    void SetUp() override { platform::AudioSystem::Get().UseDevice(false); }
};

TEST_F(GhostVoice, AGhostThatPopsOutSaysItsOwnSound) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Kitchen"), nullptr);
    auto* list = platform::Resources::Load<Orvelle::Gloamward::LevelData>("Levels/LevelData");
    ASSERT_NE(list, nullptr);
    // The scene was loaded directly and not reached through play, so the test hands over the level
    // itself. Index 1 is the second level, to which the kitchen belongs.
    Orvelle::Gloamward::LevelManager::Instance()->InitLevel(list, 1);
    Frames(5);
    Orvelle::Gloamward::LevelManager::Instance()->GetGhost();
    const auto pairs = Pairs();
    ASSERT_GE(pairs.size(), 2u);
    // Taking the first place of two different pairs makes the two taps open ghosts of different
    // kinds, so two different clips are checked.
    for (Orvelle::Gloamward::ObjectGhost* place : {pairs[0].first, pairs[1].first}) {  // two kinds
        Tap(place->GetSceneObject());
        // The clip name is built from the ghost object's name, so renaming a ghost means renaming
        // its clip as well.
        const std::string voice = "Ghost" + place->Ghost()->GetSceneObject().Name();
        // Exactly one source: 0 would be a silent ghost, 2 a doubled sound.
        EXPECT_EQ(Playing(voice), 1) << voice;
    }
}

}  // namespace
