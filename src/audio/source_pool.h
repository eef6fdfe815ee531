#pragma once
// What both audio managers (PooledAudioManager, GlobalSoundEmmiter) do with their pools of audio
// sources: one stack of idle sources per template name, the top reused first, a new copy of the
// template made only when the stack is empty. Copies live under the manager's scene object and
// are never destroyed by the pools.
//
// A source is idle (on its stack, under the manager, inactive once it has been used) or playing
// (active, placed, off the stack). Sources destroyed while idle are skipped when popped.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/authoring/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"

namespace Orvelle::Tools::source_pool {

using Stacks = std::map<std::string, std::vector<platform::Ref<platform::AudioSource>>, std::less<>>;
using Templates = std::map<std::string, platform::Ref<platform::ObjectTemplate>, std::less<>>;

// The default template at `path`, or nullptr (logged: missing, or without an AudioSource).
platform::ObjectTemplate* LoadDefault(std::string_view path);
// Makes one copy of `defaultSource` and of every template of `folder` whose root carries an
// AudioSource (the others are logged and left out), fills `templates` with the latter and gives
// each name a stack holding its copy.
void LoadAll(platform::SceneObject& owner, const platform::ObjectTemplate* defaultSource,
             std::string_view folder, Stacks& pool, Templates& templates);

// A copy of `source` under `owner`, named like the template, and its AudioSource (on the copy or
// below); nullptr (logged, the copy destroyed) when it has none or its hooks destroyed it.
platform::AudioSource* MakeCopy(const platform::ObjectTemplate& source, platform::SceneObject& owner);
// The top live source of `stack`, activated; nullptr when none is left.
platform::AudioSource* PopIdle(std::vector<platform::Ref<platform::AudioSource>>& stack);

// The pitches a sound plays at: those of the authoring sliders.
inline constexpr float kLowestPitch = -3.0f;
inline constexpr float kHighestPitch = 3.0f;

// Sets clip, pitch and looping; under `parent` at local `position`, else at world `position`. A
// pitch outside kLowestPitch..kHighestPitch is held at the nearer end, and one that is not a
// number plays at 1; the first such pitch is logged, and `reportedPitch` set.
void Place(platform::AudioSource& source, platform::AudioClip& clip, platform::Vector3 position, float pitch,
           bool loop, platform::Transform* parent, bool& reportedPitch);
// Deactivates the source, moves it back under `owner` and pushes it on the stack `name`.
void GiveBack(platform::AudioSource& source, platform::SceneObject& owner, const std::string& name,
              Stacks& pool);

}  // namespace Orvelle::Tools::source_pool
