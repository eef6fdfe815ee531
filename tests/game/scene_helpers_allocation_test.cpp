// The scene helpers' frames allocate nothing: eyes following a held finger, a lamp fading by its
// distance, a volume fade in progress and a locked object, all at once.

#include <gtest/gtest.h>

#include <memory>

#include "alloc_counter.h"
#include "game/alpha_check.h"
#include "game/follow_target.h"
#include "game/lock_transform.h"
#include "game/volume_manager.h"
#include "input/touch_event_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "world_test.h"

namespace {

using platform::Engine;
using platform::SceneObject;

using SceneHelperFrames = test::WorldTest;

// Sets up one scene in which a follower, an alpha check, a lock and a volume fade all work at the
// same time, lets it settle, then counts allocations over 200 more frames. The checks around the
// count show that the follower was following and the fade was still going out, so the zero is not
// that of an idle scene.
TEST_F(SceneHelperFrames, RunWithoutAllocating) {
    platform::ScriptedInputBackend fingers;
    platform::Input::Get().SetBackend(&fingers);
    SceneObject& eye = SceneObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<platform::Camera>().projection = platform::Camera::Projection::Orthographic;
    // Asked for before the counted frames, so that obtaining the manager is no part of them.
    Orvelle::Tools::TouchEventManager::Instance();

    SceneObject& face = SceneObject::Create("Face");
    SceneObject& pupil = SceneObject::Create("Pupil");
    pupil.SetParent(&face, false);
    SceneObject& mark = SceneObject::Create("Mark");
    auto& follower = face.AddComponent<Orvelle::Gloamward::FollowTarget>();
    follower.isFollowing = {&pupil};
    follower.toActivate = {&mark};

    SceneObject& lamp = SceneObject::Create("Lamp");
    lamp.AddComponent<platform::SpriteRenderer>();
    lamp.AddComponent<Orvelle::Gloamward::AlphaCheck>().target = &pupil.GetTransform();
    lamp.AddComponent<Orvelle::Gloamward::LockTransform>().lockTranslationX = true;

    platform::AudioMixer mixer;
    mixer.groups = {{"Music", "", 0}};
    // Both parameters drive the single group, which is enough for the manager to have two values
    // to write.
    mixer.exposedParameters = {{"Music_Volume", "Music"}, {"Outdoor_Volume", "Music"}};
    auto& volume = SceneObject::Create("Volume").AddComponent<Orvelle::Gloamward::VolumeManager>();
    volume.mixer = &mixer;
    volume.fadeOutTime = 100.0f;  // still fading when the frames are counted
    volume.OnFadeOut();

    // No end is ever sent for this touch, so the finger stays down through both runs of frames.
    fingers.TouchBegin(0, {700, 300});
    // Ten frames for whatever is allocated once at the start, before the counter is read.
    Engine::Get().RunFrames(10);
    EXPECT_GE(follower.time, 0.0f) << "following the held finger";
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(200);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(volume.time, Orvelle::Gloamward::VolumeManager::TransitionTime::Out);
    // The backend is a local of this test, so Input must let go of it before it goes out of scope.
    platform::Input::Get().SetBackend(nullptr);
}

}  // namespace
