#pragma once
// `GameActions`: the toolkit's older static helpers, never instantiated. Several game parts call
// these forms; newer ones live beside the animation records and in util/ (the extensions).
//
//   Routines   WaitEndOfFrame, WaitNull, WaitUntil and Timer wait and then call their callback (a
//              missing callback is skipped). They are returned suspended; the caller starts them,
//              usually with CoroutineHolder::HoldCoroutine, so they stop with the component they
//              run on.
//   Searches   GetComponentHierarchy / GetComponentsHierarchy walk depth first: `from` first, then
//              each child's whole subtree in child order. Objects being destroyed are skipped with
//              their subtrees; inactive ones are searched like active ones. Returned pointers are
//              valid for the current call.
//   IsNull     true for nothing and for an engine object whose destruction has begun.
//   Animation  PlayAnimations sets a parameter of an object's animation state machine by kind, or
//              switches the object on or off for the reserved names "enable" and "disable" (any
//              case). The forms over the play framework's animation records are declared here and
//              defined beside the records (play/data_enum_animation.cpp), so that callers reach
//              them all as GameActions::PlayAnimations.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_state_machine.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "util/object_extensions.h"

namespace Orvelle::Tools {

struct DataEnum_Animation;
struct DataEnum_Animation_Delayed;
struct DataEnum_Animation_RandomDelayed;
struct AnimationTrigger;

class GameActions {
  public:
    using Callback = std::function<void()>;
    using DataCallback = std::function<void(const std::vector<std::any>&)>;

    // The animation play step on `gm` and its state machine `an`. Nothing when `gm` is missing.
    // "disable" deactivates `gm`; "enable" activates it and enables `an`; neither sets a
    // parameter. Otherwise `forceEnabled` activates `gm` first, and when `an` is live and `gm`
    // active in the hierarchy, `an` is enabled and the parameter `trigger` set by `type` (the
    // stored kinds: 1 float = value, 3 integer = value rounded half to even, 4 boolean = value != 0,
    // 9 trigger fired; any other kind sets nothing). Activation runs game code, which may destroy
    // `gm`, `an` or whoever holds `trigger`: the step re-checks both objects afterwards and has
    // read `trigger` before.
    static void PlayAnimations(platform::SceneObject* gm, platform::AnimationStateMachine* an,
                               std::string_view trigger, bool forceEnabled, int type, float value);
    // The step on `an`'s own object: forceEnabled, kind trigger, value 0.
    static void PlayAnimations(platform::AnimationStateMachine* an, std::string_view trigger);
    // The step on `gm` with the state machine on `gm` itself: forceEnabled, kind trigger, value 0.
    static void PlayAnimations(platform::SceneObject* gm, std::string_view trigger);
    // Exactly what the record's own Play does.
    static void PlayAnimations(DataEnum_Animation& toPlay);
    static void PlayAnimations(DataEnum_Animation_Delayed& toPlay);
    static void PlayAnimations(DataEnum_Animation_RandomDelayed& toPlay);
    static void PlayAnimations(AnimationTrigger& toPlay);
    // Each element in order, as for one; a missing list does nothing.
    static void PlayAnimations(std::vector<AnimationTrigger>* toPlay);
    static void PlayAnimations(std::vector<DataEnum_Animation>* toPlay);

    // Waits until the end of the current frame (after drawing), then calls `endCB`.
    // Simple sounds on a given source. With both given, `clip` goes on `s` and plays.
    static void PlaySound(platform::AudioSource* s, platform::AudioClip* clip);
    // A list of clips: with `random`, one drawn uniformly from a non-empty list plays; without,
    // each plays in order on `s`, each restarting it, so the last one is heard. A missing list
    // (or source) does nothing.
    using ClipList = std::vector<platform::Ref<platform::AudioClip>>;
    static void PlaySound(platform::AudioSource* s, const ClipList* clip, bool random);
    static void PlaySound(platform::AudioSource* s, const ClipList* clip) { PlaySound(s, clip, false); }

    static platform::Routine WaitEndOfFrame(Callback endCB);
    // Waits one frame, then calls `endCB`.
    static platform::Routine WaitNull(Callback endCB);
    // Waits until `check` holds (asked once per frame), then calls `endCB` (with `datas`).
    static platform::Routine WaitUntil(std::function<bool()> check, Callback endCB);
    static platform::Routine WaitUntil(std::function<bool()> check, DataCallback endCB,
                                       std::vector<std::any> datas);
    // Waits `time` seconds of the game clock, counted from the routine's first step, frame by
    // frame; a paused clock never gets there. Then calls `endCB` (with `datas`).
    static platform::Routine Timer(float time, Callback endCB);
    static platform::Routine Timer(float time, DataCallback endCB, std::vector<std::any> datas);

    // The first T in the hierarchy below `from` (`from` included), or nullptr.
    template <class T>
    static T* GetComponentHierarchy(platform::SceneObject* from) {
        return GetComponentHierarchy<T>(from, std::function<bool(T*)>{});
    }
    // The first T that `func` accepts: `from`'s own first T, else the children's results in order.
    template <class T>
    static T* GetComponentHierarchy(platform::SceneObject* from, const std::function<bool(T*)>& func) {
        if (Extensions::IsNull(from)) return nullptr;
        T* own = from->GetComponent<T>();
        if (own != nullptr && (!func || func(own))) return own;
        for (size_t i = 0; i < from->ChildCount(); ++i) {
            if (T* found = GetComponentHierarchy<T>(&from->Child(i), func)) return found;
        }
        return nullptr;
    }
    // The first T on an object named `name` (compared in lower case unless `caseSensitive`).
    template <class T>
    static T* GetComponentHierarchy(platform::SceneObject* from, std::string_view name, bool caseSensitive) {
        if (Extensions::IsNull(from)) return nullptr;
        if (NameMatches(from->Name(), name, caseSensitive, /*whole=*/true)) {
            if (T* own = from->GetComponent<T>()) return own;
        }
        for (size_t i = 0; i < from->ChildCount(); ++i) {
            if (T* found = GetComponentHierarchy<T>(&from->Child(i), name, caseSensitive)) return found;
        }
        return nullptr;
    }

    // Every T in the hierarchy: `from`'s in component order, then each child's results in order.
    template <class T>
    static std::vector<T*> GetComponentsHierarchy(platform::SceneObject* from) {
        return GetComponentsHierarchy<T>(from, std::function<bool(T*)>{});
    }
    // Those that `func` accepts.
    template <class T>
    static std::vector<T*> GetComponentsHierarchy(platform::SceneObject* from,
                                                  const std::function<bool(T*)>& func) {
        std::vector<T*> out;
        Collect<T>(
            from, out, [](const platform::SceneObject&) { return true; }, func);
        return out;
    }
    // Those on objects whose name contains `contains` (in lower case unless `caseSensitive`).
    template <class T>
    static std::vector<T*> GetComponentsHierarchy(platform::SceneObject* from, std::string_view contains,
                                                  bool caseSensitive) {
        std::vector<T*> out;
        Collect<T>(
            from, out,
            [contains, caseSensitive](const platform::SceneObject& o) {
                return NameMatches(o.Name(), contains, caseSensitive, /*whole=*/false);
            },
            std::function<bool(T*)>{});
        return out;
    }

    template <class T>
    static bool IsNull(const T* obj) {
        return Extensions::IsNull(obj);
    }

  protected:
    GameActions() = default;

  private:
    // `name` equal to (whole) or containing `wanted`, ASCII letters folded unless `caseSensitive`.
    static bool NameMatches(std::string_view name, std::string_view wanted, bool caseSensitive, bool whole);

    template <class T, class ObjectTest>
    static void Collect(platform::SceneObject* from, std::vector<T*>& out, const ObjectTest& objectTest,
                        const std::function<bool(T*)>& func) {
        if (Extensions::IsNull(from)) return;
        if (objectTest(*from)) {
            for (size_t i = 0; i < from->ComponentCount(); ++i) {
                platform::Component& component = from->ComponentAt(i);
                if (!component.IsLive()) continue;
                if (T* t = dynamic_cast<T*>(&component); t != nullptr && (!func || func(t))) out.push_back(t);
            }
        }
        for (size_t i = 0; i < from->ChildCount(); ++i)
            Collect<T>(&from->Child(i), out, objectTest, func);
    }
};

}  // namespace Orvelle::Tools
