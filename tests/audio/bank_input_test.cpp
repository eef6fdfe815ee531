// Bad banks and templates in the content: one clear line each, naming the file and field, and
// the rest of the audio goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/audio_container.h"
#include "audio/sound_emitter.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

namespace fs = std::filesystem;

// The built-in source templates and clips copied into a folder of the test's own, where it adds
// faulty files.
class BankInputTest : public PoolsTest<SoundFamily> {
  protected:
    // By now the base constructors have built the in-memory banks from templates of the built-in
    // content. Here the shipped files are copied and the content root is then moved to the copy,
    // so a test can add or delete files without touching the originals.
    BankInputTest() {
        // The process id and the test name keep tests that run side by side in separate folders.
        base_ = fs::temp_directory_path() / ("gw_pools_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        const fs::path from = fs::path(GLOAMWARD_CONTENT_DIR) / "resources";
        fs::create_directories(Resources());
        for (const char* entry : {"AudioPool.prefab", "AudioPools", "Audio"})
            fs::copy(from / entry, Resources() / entry, fs::copy_options::recursive);
        fs::copy(from / "Banks", Resources() / "Banks", fs::copy_options::recursive);
        platform::Resources::SetContentRoot(base_ / "content");
    }
    // Runs before the base destructor: drops the world while the copied content is still in place,
    // then restores the shared content root for the tests that follow.
    ~BankInputTest() override {
        platform::Engine::Get().Reset();
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        // With an error code a failed deletion is not thrown; an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }
    fs::path Resources() const { return base_ / "content" / "resources"; }
    // Creates or replaces a file under the copied resources, whose folder must already exist. The
    // stream closes with the statement, so a following Load finds the whole text.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(Resources() / path) << text;
    }
    // Counts the captured lines that contain each of the words, in whatever order, so tests pin
    // the file and field named without fixing the full wording.
    static size_t LinesWith(const platform::log::Capture& log, const std::vector<std::string>& words) {
        size_t n = 0;
        for (const std::string& line : log.Lines()) {
            bool all = true;
            for (const std::string& w : words)
                all = all && line.find(w) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

    fs::path base_;
};

TEST_F(BankInputTest, ABankNamingAMissingClipOrTemplateIsRefusedWithOneLineAndTheRestPlays) {
    // Naming another clip beside the missing one shows that a single bad entry refuses the whole
    // bank.
    Write(
        "Banks/Clips.asset",
        R"({"type": "Orvelle.Tools.ClipBank", "fields": {"audioClips": ["Audio/Chime", "Audio/NoSuchClip"]}})");
    Write("Banks/Sources.asset",
          R"({"type": "Orvelle.Tools.SourceBank", "fields": {"audioSources": ["AudioPools/NoSuchSource"]}})");
    Write("Banks/Good.asset",
          R"({"type": "Orvelle.Tools.ClipBank", "fields": {"audioClips": ["Audio/Pop"]}})");
    platform::log::Capture log;
    EXPECT_EQ(platform::Resources::Load<Orvelle::Tools::ClipBank>("Banks/Clips"), nullptr);
    EXPECT_EQ(platform::Resources::Load<Orvelle::Tools::SourceBank>("Banks/Sources"), nullptr);
    // Counted before Banks/Clips is loaded a second time below, so the counts cover one load of
    // each bank.
    EXPECT_EQ(LinesWith(log, {"Banks/Clips", "audioClips", "NoSuchClip"}), 1u);
    EXPECT_EQ(LinesWith(log, {"Banks/Sources", "audioSources", "NoSuchSource"}), 1u);

    // A pick of the refused bank names no bank and plays nothing; a good bank plays on.
    const Orvelle::Tools::DataEnum_ClipBank refused(
        platform::Resources::Load<Orvelle::Tools::ClipBank>("Banks/Clips"), "Chime");
    const Orvelle::Tools::DataEnum_ClipBank good(
        platform::Resources::Load<Orvelle::Tools::ClipBank>("Banks/Good"), "Pop");
    EXPECT_EQ(good.index, 0);
    const Orvelle::Tools::DataEnum_SourceBank none;
    EXPECT_EQ(Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&refused, &none, {}, 1.0f, false, nullptr, ""),
              nullptr);
    auto handle = Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&good, &none, {}, 1.0f, false, nullptr, "");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->elements->Clip()->Name(), "Pop");
}

TEST_F(BankInputTest, ATemplateWithoutAnAudioSourceIsLeftOutOfThePools) {
    Write("AudioPools/Plain.prefab", R"({"root": {"name": "Plain"}})");
    platform::log::Capture log;
    // The named template has no source to offer, yet a sound still comes back; only the pool of
    // that name is left out.
    EXPECT_NE(Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&Clip("Beep", 0.1), {}, 1.0f, {}, false, {},
                                                            nullptr, "Plain"),
              nullptr);
    EXPECT_EQ(LinesWith(log, {"AudioPools/Plain", "no AudioSource"}), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
    const auto& pool = Orvelle::Tools::GlobalSoundEmmiter::Instance()->Pool();
    EXPECT_FALSE(pool.contains("Plain"));
    EXPECT_TRUE(pool.contains("Effects"));
    EXPECT_TRUE(pool.contains("Music"));
}

TEST_F(BankInputTest, WithoutTheDefaultTemplateOnlyNamedSourcesPlay) {
    // An empty name falls back on the AudioPool template, which is deleted from the copy here; the
    // later call names Music and does not need it.
    fs::remove(Resources() / "AudioPool.prefab");
    platform::log::Capture log;
    auto& clip = Clip("Beep", 0.1);
    EXPECT_EQ(Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, ""),
              nullptr);
    EXPECT_EQ(LinesWith(log, {"AudioPool", "no source template"}), 1u);
    EXPECT_NE(Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, "Music"),
              nullptr);
}

TEST_F(BankInputTest, APickOutsideItsSourceBankIsLoggedAndPlaysNothing) {
    const auto play = Pick("Short");
    // No idle pool carries the name, so the bank's entry is asked for.
    auto with = Source("Missing");
    // The bank holds Effects and Music, so 0 and 1 are its valid indexes and 7 lies past the end.
    with.index = 7;
    platform::log::Capture log;
    EXPECT_EQ(Orvelle::Tools::GlobalSoundEmmiter::PlaySound(&play, &with, {}, 1.0f, false, nullptr, ""),
              nullptr);
    EXPECT_EQ(LinesWith(log, {"Sources", "index 7"}), 1u);
    // The refused pick must leave the manager usable for the next sound.
    EXPECT_NE(PlayHandle("Short"), nullptr);
}

TEST_F(BankInputTest, AuthoredEmittersAndControllersPlayTheBuiltInBanks) {
    // The first emitter entry names no source and the second asks for Music, so one Play() covers
    // both the clip bank's default and an explicit choice.
    Write("Speaker.prefab", R"({"root": {"id": 1, "name": "Speaker", "components": [
        {"id": 2, "type": "Orvelle.Tools.SoundEmitter", "fields": {"playMode": 4, "resource": [
            {"_name": "pop", "play": {"item": "Banks/SoundClips", "trigger": "Pop", "index": 1}},
            {"_name": "chime", "play": {"item": "Banks/SoundClips", "trigger": "Chime", "index": 0},
             "with": {"item": "Banks/SoundSources", "trigger": "Music", "index": 1}}]}},
        {"id": 3, "type": "Orvelle.Tools.AudioController", "fields": {"resources": [
            {"play": {"item": "Banks/PlayClips", "trigger": "Whoosh", "index": 2}}]}}]}})");
    platform::log::Capture log;
    auto* speaker = platform::Resources::Load<platform::ObjectTemplate>("Speaker");
    ASSERT_NE(speaker, nullptr) << (log.Lines().empty() ? "" : log.Lines()[0]);
    platform::SceneObject& made = speaker->Instantiate();
    auto* emitter = made.GetComponent<Orvelle::Tools::SoundEmitter>();
    emitter->Play();
    // Fatal because the entries are indexed below; the containers follow the order of the resource
    // list.
    ASSERT_EQ(emitter->containers.size(), 2u);
    EXPECT_EQ(emitter->containers[0]->elements->Clip()->Name(), "Pop");
    EXPECT_EQ(emitter->containers[0]->id, "Effects") << "the clip bank's default source";
    EXPECT_EQ(emitter->containers[1]->id, "Music");
    made.GetComponent<Orvelle::Tools::AudioController>()->Play(0);
    const auto& pool = Orvelle::Tools::PooledAudioManager::Instance()->Pool();
    // Pool() holds the idle sources, so an empty Effects list means its source was taken out to
    // play; at() throws if the pool is absent.
    EXPECT_TRUE(pool.at("Effects").empty()) << "the play clip bank's default source is playing";
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace audio_pools_test
