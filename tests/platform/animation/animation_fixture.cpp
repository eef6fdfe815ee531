/*
 * Implements the test component, the journal and the clip builder, and registers the types under
 * the names that clips use. A clip event finds a method by its registered name, the method appends
 * a line to the journal, and the test counts those lines.
 */
#include "animation_fixture.h"

#include <stdexcept>

#include "platform/authoring/reflect.h"

namespace animation_test {

// One list for the whole process, so it outlives the scene objects that wrote to it. The
// AnimationTest constructor empties it for each test.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Lamp::Ping(int n) {
    ++pings;
    Journal().push_back(GetSceneObject().Name() + ".Ping" + std::to_string(n));
}
void Lamp::DestroySelf() {
    Journal().push_back(GetSceneObject().Name() + ".DestroySelf");
    platform::Destroy(&GetSceneObject());
}
// The line is written first because the object may be gone after the call, and nothing of the
// component is touched afterwards.
void Lamp::DestroySelfNow() {
    Journal().push_back(GetSceneObject().Name() + ".DestroySelfNow");
    platform::DestroyImmediate(&GetSceneObject());
}
void Lamp::Deactivate() {
    Journal().push_back(GetSceneObject().Name() + ".Deactivate");
    GetSceneObject().SetActive(false);
}
void Lamp::Fail() { throw std::runtime_error("lamp burnt out"); }

std::unique_ptr<platform::AnimationClip> EventClip(float length, bool loop, const std::vector<float>& times,
                                                   const std::string& method) {
    auto clip = std::make_unique<platform::AnimationClip>();
    clip->SetName("events");
    clip->length = length;
    clip->loop = loop;
    // The index becomes the parameter, so the second event on "lamp" writes "lamp.Ping1".
    for (size_t i = 0; i < times.size(); ++i) {
        platform::AnimationClip::Event event;
        event.time = times[i];
        event.functionName = method;
        event.intParameter = static_cast<int>(i);
        clip->events.push_back(event);
    }
    // Runs once the events are complete. A test that changes an event later calls Prepare again.
    clip->Prepare();
    return clip;
}

}  // namespace animation_test

GW_REFLECT(animation_test::Tint, "AnimationTest.Tint")
    .Field("r", &animation_test::Tint::r)
    .Field("a", &animation_test::Tint::a);
// A curve or event can only use what is registered here, under these exact names. `pings` is left
// out, so no curve can reach it.
GW_REFLECT(animation_test::Lamp, "AnimationTest.Lamp", platform::Component)
    .Field("glow", &animation_test::Lamp::glow)
    .Field("tint", &animation_test::Lamp::tint)
    .Method("Ping", &animation_test::Lamp::Ping)
    .Method("DestroySelf", &animation_test::Lamp::DestroySelf)
    .Method("DestroySelfNow", &animation_test::Lamp::DestroySelfNow)
    .Method("Deactivate", &animation_test::Lamp::Deactivate)
    .Method("Fail", &animation_test::Lamp::Fail);
