#pragma once
// The banks that name clips and source templates, and the picks through which authored fields
// choose one entry of a bank. Two parallel pairs: SourceBank and ClipBank serve the one-shot
// sounds (GlobalSoundEmmiter), AudioSourceBank and AudioClipBank the play framework's audio
// family (PooledAudioManager).
//
// A source template is an object template whose root (or a child) carries an AudioSource. An
// entry's name is its template's or clip's name (the file's stem).

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/authoring/data_asset.h"
#include "platform/authoring/object_template.h"
#include "platform/core/ref.h"
#include "play/data_enum.h"

namespace Orvelle::Tools {

class SourceBank;
class ClipBank;
class AudioSourceBank;
class AudioClipBank;

// Made with an `item`, a pick works out `index` from `trigger` (the first entry named exactly so,
// or -1); an authored pick keeps the index it was saved with.
struct DataEnum_SourceBank : DataEnum<SourceBank> {
    DataEnum_SourceBank() = default;
    DataEnum_SourceBank(platform::Ref<SourceBank> item, std::string trigger);
};
struct DataEnum_ClipBank : DataEnum<ClipBank> {
    DataEnum_ClipBank() = default;
    DataEnum_ClipBank(platform::Ref<ClipBank> item, std::string trigger);
};
struct DataEnum_AudioSourceBank : DataEnum<AudioSourceBank> {
    DataEnum_AudioSourceBank() = default;
    DataEnum_AudioSourceBank(platform::Ref<AudioSourceBank> item, std::string trigger);
};
struct DataEnum_AudioClipBank : DataEnum<AudioClipBank> {
    DataEnum_AudioClipBank() = default;
    DataEnum_AudioClipBank(platform::Ref<AudioClipBank> item, std::string trigger);
};

class SourceBank final : public platform::DataAsset {
  public:
    std::vector<platform::Ref<platform::ObjectTemplate>> audioSources;  // authored
};

class ClipBank final : public platform::DataAsset {
  public:
    DataEnum_SourceBank defaultPrefab;                           // authored: the source when none is picked
    std::vector<platform::Ref<platform::AudioClip>> audioClips;  // authored
};

class AudioSourceBank final : public platform::DataAsset {
  public:
    std::vector<platform::Ref<platform::ObjectTemplate>> audioSources;  // authored
};

class AudioClipBank final : public platform::DataAsset {
  public:
    DataEnum_AudioSourceBank defaultPrefab;                      // authored
    std::vector<platform::Ref<platform::AudioClip>> audioClips;  // authored
};

// The entry `index` of `entries`, or nullptr when the index is outside the array or the entry is
// missing.
template <class T>
T* BankEntry(const std::vector<platform::Ref<T>>& entries, int index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return nullptr;
    return entries[static_cast<size_t>(index)].Get();
}

}  // namespace Orvelle::Tools
