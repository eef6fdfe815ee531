// Synthesises the game's sounds and writes them as small mono OGG Vorbis files:
//
//   gloamward_synth <folder> [NAME...]    writes every sound (or only those named) into <folder>,
//                                         which is content/resources/Audio
//
// Nothing is recorded or sampled: every sound is made here from sines and seeded noise, so the
// output is the same on every run. Effects peak at or under half of full scale and start and end
// at silence; music and ambience are circular loops set well below the effects (their levels
// are in the table below and in the README beside the sounds).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ogg_file.h"
#include "sounds.h"

namespace {

using synth::Samples;

enum class Kind { OneShot, Loop };

struct Sound {
    const char* file;  // under the output folder, without ".ogg"
    Kind kind;
    Samples (*make)();
    double level;    // one-shot: its peak; loop: its RMS
    double ceiling;  // loop: the peak its RMS may not push it past
    double quality;  // Vorbis, 0..1
};

constexpr double kEffect = 0.24;  // the ghosts' voices
constexpr double kMusicRms = 0.06, kMusicPeak = 0.22;
constexpr double kAmbienceRms = 0.012, kAmbiencePeak = 0.1;

const std::vector<Sound>& Sounds() {
    static const std::vector<Sound> sounds = {
        {"Chime", Kind::OneShot, &synth::Chime, 0.5, 0, 0.5},
        {"Pop", Kind::OneShot, &synth::Pop, 0.5, 0, 0.5},
        {"Whoosh", Kind::OneShot, &synth::Whoosh, 0.5, 0, 0.5},
        {"PeekFirst", Kind::OneShot, &synth::PeekFirst, 0.22, 0, 0.5},
        {"PeekSecond", Kind::OneShot, &synth::PeekSecond, 0.22, 0, 0.5},
        {"PairWon", Kind::OneShot, &synth::PairWon, 0.3, 0, 0.5},
        {"TryAgain", Kind::OneShot, &synth::TryAgain, 0.28, 0, 0.5},
        {"TapRefused", Kind::OneShot, &synth::TapRefused, 0.2, 0, 0.5},
        {"LevelDone", Kind::OneShot, &synth::LevelDone, 0.36, 0, 0.5},
        {"Ghosts/GhostBlob", Kind::OneShot, &synth::GhostBlob, kEffect, 0, 0.5},
        {"Ghosts/GhostBox", Kind::OneShot, &synth::GhostBox, kEffect, 0, 0.5},
        {"Ghosts/GhostCat", Kind::OneShot, &synth::GhostCat, kEffect, 0, 0.5},
        {"Ghosts/GhostCloud", Kind::OneShot, &synth::GhostCloud, kEffect, 0, 0.5},
        {"Ghosts/GhostDrop", Kind::OneShot, &synth::GhostDrop, kEffect, 0, 0.5},
        {"Ghosts/GhostHat", Kind::OneShot, &synth::GhostHat, kEffect, 0, 0.5},
        {"Ghosts/GhostHorns", Kind::OneShot, &synth::GhostHorns, kEffect, 0, 0.5},
        {"Ghosts/GhostSheet", Kind::OneShot, &synth::GhostSheet, kEffect, 0, 0.5},
        {"Ghosts/GhostStar", Kind::OneShot, &synth::GhostStar, kEffect, 0, 0.5},
        {"Ghosts/GhostTail", Kind::OneShot, &synth::GhostTail, kEffect, 0, 0.5},
        {"Music/MusicBedroom", Kind::Loop, &synth::MusicBedroom, kMusicRms, kMusicPeak, 0.3},
        {"Music/MusicKitchen", Kind::Loop, &synth::MusicKitchen, kMusicRms, kMusicPeak, 0.3},
        {"Music/MusicGarden", Kind::Loop, &synth::MusicGarden, kMusicRms, kMusicPeak, 0.3},
        {"Music/MusicAttic", Kind::Loop, &synth::MusicAttic, kMusicRms, kMusicPeak, 0.3},
        {"Music/MusicMenu", Kind::Loop, &synth::MusicMenu, kMusicRms, kMusicPeak, 0.3},
        {"Music/MusicClosing", Kind::Loop, &synth::MusicClosing, kMusicRms, kMusicPeak, 0.3},
        {"Ambience/AmbienceBedroom", Kind::Loop, &synth::AmbienceBedroom, kAmbienceRms, kAmbiencePeak, 0.5},
        {"Ambience/AmbienceKitchen", Kind::Loop, &synth::AmbienceKitchen, kAmbienceRms, kAmbiencePeak, 0.5},
        {"Ambience/AmbienceGarden", Kind::Loop, &synth::AmbienceGarden, kAmbienceRms, kAmbiencePeak, 0.5},
        {"Ambience/AmbienceAttic", Kind::Loop, &synth::AmbienceAttic, kAmbienceRms, kAmbiencePeak, 0.5},
    };
    return sounds;
}

bool Wanted(const Sound& sound, const std::vector<std::string_view>& names) {
    if (names.empty()) return true;
    const std::string stem = std::filesystem::path(sound.file).filename().string();
    for (std::string_view name : names)
        if (name == stem || name == sound.file) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gloamward_synth <folder> [NAME...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::vector<std::string_view> names(argv + 2, argv + argc);
    for (std::string_view name : names) {
        bool known = false;
        for (const Sound& sound : Sounds())
            known = known || Wanted(sound, {name});
        if (!known) {
            std::fprintf(stderr, "synth: no sound is called \"%.*s\"\n", static_cast<int>(name.size()),
                         name.data());
            return 2;
        }
    }
    for (const Sound& sound : Sounds()) {
        if (!Wanted(sound, names)) continue;
        const std::filesystem::path file = folder / (std::string(sound.file) + ".ogg");
        try {
            Samples samples = sound.make();
            if (sound.kind == Kind::OneShot)
                synth::FinishOneShot(samples, sound.level);
            else
                synth::FinishLoop(samples, sound.level, sound.ceiling);
            std::filesystem::create_directories(file.parent_path());
            std::string error;
            if (!synth::WriteOgg(file, samples, sound.quality, error)) {
                std::fprintf(stderr, "synth: cannot write %s: %s\n", file.c_str(), error.c_str());
                return 1;
            }
            std::printf("%-28s %6.2f s  peak %.3f  rms %.4f\n", sound.file, synth::Seconds(samples.size()),
                        synth::Peak(samples), synth::Rms(samples));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "synth: %s: %s\n", sound.file, e.what());
            return 1;
        }
    }
    return 0;
}
