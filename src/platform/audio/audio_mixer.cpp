/*
 * Computes how loud a group is heard by walking from it up through its parents and multiplying
 * their linear gains. Groups refer to each other by name, so each step of the walk is a search by
 * name, and exposed parameters reach their group the same way. The reflection entries at the end
 * attach the checks for unique names and a cycle-free tree to the authored fields.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"

namespace platform {

// 20 dB is a factor of 10 in amplitude: -20 gives 0.1, 0 gives 1, and 20 or more gives 10. The
// floor returns a true 0 where the formula would leave 0.0001 at -80.
float AudioMixer::DecibelsToGain(float dB) {
    if (dB <= kSilentDb) return 0.0f;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

// The first match wins; GroupsValid relies on this to detect repeated names.
size_t AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].name == name) return i;
    }
    return kNoGroup;
}

// With Music at -20 dB under Master at -20 dB, the result is 0.1 * 0.1 = 0.01. kNoGroup is the
// largest size_t, so it fails the index test and ends the walk; an unknown parent therefore acts
// like a root.
float AudioMixer::HeardGain(size_t index) const {
    float gain = 1.0f;
    // Bounded by the group count, so even a tree changed into a cycle after loading ends.
    for (size_t steps = 0; index < groups.size() && steps < groups.size(); ++steps) {
        const Group& group = groups[index];
        gain *= DecibelsToGain(group.volume);
        index = group.parent.empty() ? kNoGroup : FindGroup(group.parent);
    }
    return gain;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    for (const ExposedParameter& p : exposedParameters) {
        if (p.name != name) continue;
        // Looked up on each call, so a group renamed or removed after loading gives false instead
        // of a stale index.
        const size_t group = FindGroup(p.group);
        if (group == kNoGroup) return false;
        groups[group].volume = std::clamp(dB, kSilentDb, kMaxDb);
        return true;
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    for (const ExposedParameter& p : exposedParameters) {
        if (p.name != name) continue;
        const size_t group = FindGroup(p.group);
        if (group == kNoGroup) return false;
        // Returned as stored: an authored volume outside -80..20 comes back unclamped, although
        // DecibelsToGain limits what is heard.
        dB = groups[group].volume;
        return true;
    }
    return false;
}

bool AudioMixer::GroupsValid(std::string& fault) const {
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        // In the list A, B, A the last entry finds index 0 instead of 2, which exposes the repeat.
        if (g.name.empty() || FindGroup(g.name) != i) {
            fault = "group " + std::to_string(i) + " has an empty or repeated name";
            return false;
        }
        size_t at = i;
        for (size_t steps = 0; !groups[at].parent.empty(); ++steps) {
            at = FindGroup(groups[at].parent);
            // The missing parent must be caught before the loop condition indexes groups again. A
            // valid chain in n groups has at most n - 1 parents, so reaching n steps proves a
            // cycle: two groups naming each other fail at step 2.
            if (at == kNoGroup || steps >= groups.size()) {
                fault = "group '" + g.name + "' has a missing parent or sits in a cycle";
                return false;
            }
        }
    }
    return true;
}

}  // namespace platform

GW_REFLECT(platform::AudioMixer::Group, "AudioMixer.Group")
    .Field("name", &platform::AudioMixer::Group::name)
    .Field("parent", &platform::AudioMixer::Group::parent)
    .Field("volume", &platform::AudioMixer::Group::volume);

GW_REFLECT(platform::AudioMixer::ExposedParameter, "AudioMixer.ExposedParameter")
    .Field("name", &platform::AudioMixer::ExposedParameter::name)
    .Field("group", &platform::AudioMixer::ExposedParameter::group);

GW_REFLECT(platform::AudioMixer, "AudioMixer", platform::DataAsset)
    .Field("groups", &platform::AudioMixer::groups)
    .Check("groups", "groups with unique names whose parents name other groups, without cycles",
           [](const platform::AudioMixer& m) {
               std::string fault;
               return m.GroupsValid(fault);
           })
    .Field("exposedParameters", &platform::AudioMixer::exposedParameters)
    .Check("exposedParameters", "parameters with unique names, each naming a group of the mixer",
           [](const platform::AudioMixer& m) {
               for (size_t i = 0; i < m.exposedParameters.size(); ++i) {
                   const auto& p = m.exposedParameters[i];
                   if (m.FindGroup(p.group) == platform::AudioMixer::kNoGroup) return false;
                   // Comparing with the earlier parameters alone still covers each pair once.
                   for (size_t j = 0; j < i; ++j) {
                       if (m.exposedParameters[j].name == p.name) return false;
                   }
               }
               return true;
           });
