#pragma once
// `AudioMixer`: a data asset ("AudioMixer") that routes sources through a tree of groups, each
// carrying a volume in decibels. A source's heard gain is its own volume times the linear gain of
// its output group and of every group above it, up to the root.
//
// Exposed parameters give a group's volume a name for game code: SetFloat("Music_Volume", -80)
// sets the volume of the group the parameter names. Authored:
//
//   {"type": "AudioMixer", "fields": {
//       "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
//       "exposedParameters": [{"name": "Music_Volume", "group": "Music"}]}}
//
// Group and parameter names are unique; a group's parent names another group (an empty parent
// makes a root), and the parents form no cycle. The asset is refused otherwise.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/data_asset.h"

namespace platform {

class AudioMixer final : public DataAsset {
  public:
    struct Group {
        std::string name;
        std::string parent;   // empty: a root
        float volume = 0.0f;  // dB
    };
    struct ExposedParameter {
        std::string name;
        std::string group;
    };
    static constexpr float kSilentDb = -80.0f;  // at and below: gain 0
    static constexpr float kMaxDb = 20.0f;

    // Authored.
    std::vector<Group> groups;
    std::vector<ExposedParameter> exposedParameters;

    // Sets the volume (dB, clamped to -80..20) of the group `name` names; false when no
    // parameter has that name.
    bool SetFloat(std::string_view name, float dB);
    // The volume the parameter `name` sets, in `dB`; false (and `dB` untouched) when unknown.
    bool GetFloat(std::string_view name, float& dB) const;

    static constexpr size_t kNoGroup = static_cast<size_t>(-1);
    // The index of the group called `name`, or kNoGroup.
    size_t FindGroup(std::string_view name) const;
    // The linear gain heard through group `index`: the product of its gain and its ancestors'.
    // 1 for kNoGroup. Does not allocate.
    float HeardGain(size_t index) const;

    // Whether the groups form a tree as described above; `fault` names the first group that does not.
    bool GroupsValid(std::string& fault) const;

    static float DecibelsToGain(float dB);
};

}  // namespace platform
