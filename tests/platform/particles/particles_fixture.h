#pragma once
// A world with a fixed step of 1/16 s (exact in binary, so emission counts come out exact), and
// particle systems made to measure: configured before they join the scene, so that nothing plays
// before the test says so unless it asks for playOnEnable.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_system.h"
#include "world_test.h"

namespace test {

class ParticlesTest : public WorldTest {
  protected:
    static constexpr float kStep = 1.0f / 16.0f;

    ParticlesTest() {
        platform::Engine::Get().Clock().SetFixedStep(kStep);
        platform::Engine::Get().Clock().Reset();  // the first frame lasts a step too
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/platform/particles/content");
    }
    ~ParticlesTest() override { platform::Resources::Clear(); }

    // A system on a new object (a root, or under `parent`), not playing: `configure` sets its
    // fields before it is enabled. Particles live long and the pool is large unless it says
    // otherwise.
    static platform::ParticleSystem& MakeSystem(
        const std::string& name, const std::function<void(platform::ParticleSystem&)>& configure,
        platform::SceneObject* parent = nullptr) {
        auto object = platform::SceneObject::CreateDetached(name);
        auto& system = object->AddComponent<platform::ParticleSystem>();
        system.playOnEnable = false;
        system.maxParticles = 1000;
        system.rateOverTime = 0.0f;
        system.startLifetime = {100.0f, 100.0f};
        if (configure) configure(system);
        if (parent != nullptr) {
            platform::SceneObject::Adopt(std::move(object), *parent);
        } else {
            platform::SceneObject::Adopt(std::move(object), platform::Engine::Get().Scenes().ActiveScene());
        }
        return system;
    }

    static void Frames(int count) { platform::Engine::Get().RunFrames(count); }
};

}  // namespace test
