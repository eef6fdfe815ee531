/*
 * Keeps audio sources circulating between stacks of idle ones and the sounds that use them.
 * LoadAll stocks the stacks with a first copy of each accepted template; to play, a manager takes
 * a source from PopIdle, or from MakeCopy when none is idle, sets it up with Place, and hands it
 * to GiveBack when the sound ends. Copy and stack are tied together only by name. Creating,
 * activating and deactivating objects can run game hooks, so handles are checked again after such
 * calls.
 */
#include "audio/source_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "util/hierarchy_extensions.h"

namespace Orvelle::Tools::source_pool {
namespace {

// A number as a message shows it: 1e+30 rather than thirty digits.
std::string Shown(float value) {
    char text[32];
    // Six significant digits at most, so even -1.17549e-38 takes 12 characters and fits the
    // buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void AddCopy(platform::SceneObject& owner, const platform::ObjectTemplate& source, Stacks& pool) {
    pool[source.Name()];  // the name has a stack even when the copy fails
    platform::AudioSource* copy = MakeCopy(source, owner);
    // The copy's hooks may have made sounds that changed the pools: the stack is found again.
    if (copy != nullptr) pool[source.Name()].emplace_back(copy);
}

}  // namespace

platform::ObjectTemplate* LoadDefault(std::string_view path) {
    auto* found = platform::Resources::Load<platform::ObjectTemplate>(path);
    if (found == nullptr) {
        platform::log::Error("audio pools: no source template at the resource path " +
                             platform::log::Quoted(path) + "; sounds without a named source are not played");
        return nullptr;
    }
    if (Extensions::GetComponentHierarchy<platform::AudioSource>(found->Root()) == nullptr) {
        platform::log::Error("audio pools: the source template " + platform::log::Quoted(path) +
                             " carries no AudioSource; sounds without a named source are not played");
        return nullptr;
    }
    return found;
}

void LoadAll(platform::SceneObject& owner, const platform::ObjectTemplate* defaultSource,
             std::string_view folder, Stacks& pool, Templates& templates) {
    const platform::Ref<platform::SceneObject> self(&owner);
    if (defaultSource != nullptr) AddCopy(owner, *defaultSource, pool);
    templates.clear();
    for (platform::ObjectTemplate* t : platform::Resources::LoadAll<platform::ObjectTemplate>(folder)) {
        // Copying the previous template ran hooks that may have destroyed the owner, and with it
        // the manager whose maps are filled here.
        if (!self) return;
        // Only the root is examined, stricter than LoadDefault, which also accepts an AudioSource
        // further down.
        if (t->Root().GetComponent<platform::AudioSource>() == nullptr) {
            platform::log::Error("audio pools: the source template " +
                                 platform::log::Quoted(t->ResourcePath()) +
                                 " carries no AudioSource on its root; left out");
            continue;
        }
        // Stacks are keyed by name alone, so two templates sharing one would mix their copies on a
        // single stack. The first template wins, and the default wins over the folder; it needs
        // its own test because it is not entered in `templates`.
        if (templates.contains(t->Name()) ||
            (defaultSource != nullptr && defaultSource->Name() == t->Name())) {
            platform::log::Error("audio pools: the source template " +
                                 platform::log::Quoted(t->ResourcePath()) + " repeats the name " +
                                 platform::log::Quoted(t->Name()) + "; left out");
            continue;
        }
        // Entered before copying, so the name stays playable if this first copy fails: GetSource
        // finds the template here and makes another.
        templates.emplace(t->Name(), platform::Ref<platform::ObjectTemplate>(t));
        AddCopy(owner, *t, pool);
    }
}

platform::AudioSource* MakeCopy(const platform::ObjectTemplate& source, platform::SceneObject& owner) {
    platform::SceneObject& made = source.Instantiate(owner);
    const platform::Ref<platform::SceneObject> copy(&made);
    if (!copy) return nullptr;
    // The name is the copy's way home: the release code reads it from the object to choose the
    // stack.
    made.SetName(source.Name());
    auto* audio = Extensions::GetComponentHierarchy<platform::AudioSource>(made);
    if (audio == nullptr) {
        platform::log::Error("audio pools: the source template " + platform::log::Quoted(source.Name()) +
                             " carries no AudioSource; nothing played");
        platform::Destroy(&made);
    }
    return audio;
}

platform::AudioSource* PopIdle(std::vector<platform::Ref<platform::AudioSource>>& stack) {
    while (!stack.empty()) {
        platform::AudioSource* top = stack.back().Get();
        // Popped before activation, so an enable hook that plays a sound cannot be given this same
        // source.
        stack.pop_back();
        if (top == nullptr) continue;
        const platform::Ref<platform::AudioSource> held(top);
        top->GetSceneObject().SetActive(true);
        // Its enable hooks are game code: the source may be gone again.
        if (platform::AudioSource* live = held.Get()) return live;
    }
    return nullptr;
}

void Place(platform::AudioSource& source, platform::AudioClip& clip, platform::Vector3 position, float pitch,
           bool loop, platform::Transform* parent, bool& reportedPitch) {
    source.SetClip(&clip);
    // NaN is caught first because std::clamp would pass it through. A pitch of 4.5 becomes 3, -7
    // becomes -3, and NaN becomes 1.
    const float playable = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kLowestPitch, kHighestPitch);
    // NaN differs from every number, so it is reported by this same comparison.
    if (playable != pitch && !reportedPitch) {
        reportedPitch = true;
        platform::log::Error("a pitch of " + Shown(pitch) + " was asked for the clip " +
                             platform::log::Quoted(clip.Name()) + "; it plays at " + Shown(playable) +
                             " (pitches go from -3 to 3)");
    }
    source.pitch = playable;
    source.loop = loop;
    platform::Transform& at = source.GetSceneObject().GetTransform();
    if (parent != nullptr) {
        // The parent is set first, since the local position below is relative to it.
        source.GetSceneObject().SetParent(&parent->GetSceneObject(), false);
        at.SetLocalPosition(position);
    } else {
        at.SetPosition(position);
    }
}

void GiveBack(platform::AudioSource& source, platform::SceneObject& owner, const std::string& name,
              Stacks& pool) {
    const platform::Ref<platform::AudioSource> held(&source);
    const platform::Ref<platform::SceneObject> home(&owner);
    // Deactivated while still off the stack, so a sound started by a disable hook cannot pop it
    // halfway through. `name` is read after those hooks and must outlast them.
    source.GetSceneObject().SetActive(false);
    // Deactivating runs disable hooks (game code): both ends are checked again.
    if (!held || !home) return;
    source.GetSceneObject().SetParent(&owner, false);
    // Creates the stack if the name has none. Call once per play: a source pushed twice could be
    // popped for two sounds.
    pool[name].push_back(held);
}

}  // namespace Orvelle::Tools::source_pool
