/*
 * Resolves picks made in code: each constructor hands the bank and trigger to the DataEnum base,
 * then searches the bank's entries by name and stores the position found. The four constructors
 * differ only in the bank type and in which of its lists they search. The registrations below
 * expose the picks and the banks to authored files.
 */
#include "audio/banks.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {
namespace {

// An entry that is missing has no name and matches no trigger.
template <class T>
std::string EntryName(const platform::Ref<T>& entry) {
    const T* object = entry.Get();
    return object != nullptr ? object->Name() : std::string();
}

// Works for templates and clips alike, because EntryName needs only a Ref whose object has a Name.
// With entries named "hit", "step", "step" and the trigger "step", index becomes 1, the first
// match.
template <class Pick, class Entries>
void FindPicked(Pick& pick, const Entries& entries) {
    pick.index = Pick::FindIndex(entries, pick.trigger, [](const auto& e) { return EntryName(e); });
}

}  // namespace

DataEnum_SourceBank::DataEnum_SourceBank(platform::Ref<SourceBank> item, std::string trigger)
    : DataEnum(item, std::move(trigger)) {
    // The parameter `trigger` has been moved from by now, so the search reads the member through
    // the pick. `this->item` likewise names the member rather than the parameter. With no bank the
    // search is skipped and index keeps the value the base gave it.
    if (const SourceBank* bank = this->item.Get()) FindPicked(*this, bank->audioSources);
}

DataEnum_ClipBank::DataEnum_ClipBank(platform::Ref<ClipBank> item, std::string trigger)
    : DataEnum(item, std::move(trigger)) {
    if (const ClipBank* bank = this->item.Get()) FindPicked(*this, bank->audioClips);
}

DataEnum_AudioSourceBank::DataEnum_AudioSourceBank(platform::Ref<AudioSourceBank> item, std::string trigger)
    : DataEnum(item, std::move(trigger)) {
    if (const AudioSourceBank* bank = this->item.Get()) FindPicked(*this, bank->audioSources);
}

DataEnum_AudioClipBank::DataEnum_AudioClipBank(platform::Ref<AudioClipBank> item, std::string trigger)
    : DataEnum(item, std::move(trigger)) {
    if (const AudioClipBank* bank = this->item.Get()) FindPicked(*this, bank->audioClips);
}

}  // namespace Orvelle::Tools

// The index is stored beside the trigger, and playback looks entries up by index alone. Inserting
// or reordering entries in a bank therefore changes what a saved pick plays, even though its
// trigger still reads the same.
GW_REFLECT(Orvelle::Tools::DataEnum_SourceBank, "Orvelle.Tools.DataEnum_SourceBank")
    .Field("item", &Orvelle::Tools::DataEnum_SourceBank::item)
    .Field("trigger", &Orvelle::Tools::DataEnum_SourceBank::trigger)
    .Field("index", &Orvelle::Tools::DataEnum_SourceBank::index);
GW_REFLECT(Orvelle::Tools::DataEnum_ClipBank, "Orvelle.Tools.DataEnum_ClipBank")
    .Field("item", &Orvelle::Tools::DataEnum_ClipBank::item)
    .Field("trigger", &Orvelle::Tools::DataEnum_ClipBank::trigger)
    .Field("index", &Orvelle::Tools::DataEnum_ClipBank::index);
GW_REFLECT(Orvelle::Tools::DataEnum_AudioSourceBank, "Orvelle.Tools.DataEnum_AudioSourceBank")
    .Field("item", &Orvelle::Tools::DataEnum_AudioSourceBank::item)
    .Field("trigger", &Orvelle::Tools::DataEnum_AudioSourceBank::trigger)
    .Field("index", &Orvelle::Tools::DataEnum_AudioSourceBank::index);
GW_REFLECT(Orvelle::Tools::DataEnum_AudioClipBank, "Orvelle.Tools.DataEnum_AudioClipBank")
    .Field("item", &Orvelle::Tools::DataEnum_AudioClipBank::item)
    .Field("trigger", &Orvelle::Tools::DataEnum_AudioClipBank::trigger)
    .Field("index", &Orvelle::Tools::DataEnum_AudioClipBank::index);

GW_REFLECT(Orvelle::Tools::SourceBank, "Orvelle.Tools.SourceBank", platform::DataAsset)
    .Field("audioSources", &Orvelle::Tools::SourceBank::audioSources);
// defaultPrefab is itself a pick, so its index counts into a SourceBank's templates, not into the
// audioClips registered next to it.
GW_REFLECT(Orvelle::Tools::ClipBank, "Orvelle.Tools.ClipBank", platform::DataAsset)
    .Field("defaultPrefab", &Orvelle::Tools::ClipBank::defaultPrefab)
    .Field("audioClips", &Orvelle::Tools::ClipBank::audioClips);
GW_REFLECT(Orvelle::Tools::AudioSourceBank, "Orvelle.Tools.AudioSourceBank", platform::DataAsset)
    .Field("audioSources", &Orvelle::Tools::AudioSourceBank::audioSources);
GW_REFLECT(Orvelle::Tools::AudioClipBank, "Orvelle.Tools.AudioClipBank", platform::DataAsset)
    .Field("defaultPrefab", &Orvelle::Tools::AudioClipBank::defaultPrefab)
    .Field("audioClips", &Orvelle::Tools::AudioClipBank::audioClips);
