#pragma once
// The pooled effects' fixture: a fresh world with 1/16 s frames, effect templates made in memory
// (a burst with a sparks system below it, looping or not), and a controller of effects on the
// object "Ghost".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/object_template.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_system.h"
#include "platform/render/sprite.h"
#include "play/fx_container.h"
#include "play/fx_player.h"
#include "play/pooled_fx_manager.h"
#include "world_test.h"

namespace fx_test {

inline constexpr float kStep = 1.0f / 16.0f;

class FxTest : public test::WorldTest {
  protected:
    using FollowMode = Orvelle::Tools::FxPlayer::FollowMode;

    FxTest() {
        platform::Engine::Get().Clock().SetFixedStep(kStep);
        platform::Engine::Get().Clock().Reset();  // the first frame lasts a step too
        burst_ = MakeEffect("Burst", false);
        fountain_ = MakeEffect("Fountain", true);
        ghost = &platform::SceneObject::Create("Ghost");
        controller = &ghost->AddComponent<Orvelle::Tools::FxController>();
    }

    // Root system "<name>": half a second of 4 at once then 8 a second, particles living 1 s;
    // below it at (0.5, 0, 0) "Sparks": a quarter of a second of 2 at once, particles of 0.5 s.
    // Both draw `sprite`, when given.
    static std::unique_ptr<platform::ObjectTemplate> MakeEffect(const std::string& name, bool looping,
                                                                platform::Sprite* sprite = nullptr) {
        auto root = platform::SceneObject::CreateDetached(name);
        auto& burst = root->AddComponent<platform::ParticleSystem>();
        burst.sprite = sprite;
        burst.duration = 0.5f;
        burst.looping = looping;
        burst.bursts = {{0.0f, 4}};
        burst.rateOverTime = 8.0f;
        burst.startLifetime = {1.0f, 1.0f};
        auto sparksObject = platform::SceneObject::CreateDetached("Sparks");
        sparksObject->GetTransform().SetLocalPosition({0.5f, 0, 0});
        auto& sparks = sparksObject->AddComponent<platform::ParticleSystem>();
        sparks.duration = 0.25f;
        sparks.bursts = {{0.0f, 2}};
        sparks.rateOverTime = 0.0f;
        sparks.startLifetime = {0.5f, 0.5f};
        sparks.sprite = sprite;
        platform::SceneObject::Adopt(std::move(sparksObject), *root);
        auto effect = std::make_unique<platform::ObjectTemplate>(std::move(root));
        effect->SetName(name);
        return effect;
    }

    // A container of `effect` under the id `id`, added to the controller.
    Orvelle::Tools::FxContainer& Add(const std::string& id, platform::ObjectTemplate* effect,
                                     FollowMode follow = FollowMode::None, platform::Vector3 offset = {}) {
        Orvelle::Tools::FxContainer& container = controller->Resources().emplace_back(id);
        container.particles = effect;
        container.follow = follow;
        container.offset = offset;
        return container;
    }

    static Orvelle::Tools::PooledFxManager& Manager() { return *Orvelle::Tools::PooledFxManager::Instance(); }
    // The idle copies of `name`, the next to be taken last, by their root objects.
    static std::vector<platform::SceneObject*> Idle(const std::string& name) {
        std::vector<platform::SceneObject*> roots;
        const auto& pool = Manager().Pool();
        const auto found = pool.find(name);
        if (found == pool.end()) return roots;
        for (const auto& systems : found->second)
            roots.push_back(systems.empty() || systems[0].IsNull() ? nullptr : &systems[0]->GetSceneObject());
        return roots;
    }
    static platform::SceneObject& RootOf(const Orvelle::Tools::FxPlayer& player) {
        return player.elements.at(0)->GetSceneObject();
    }
    static void Frames(int count) { platform::Engine::Get().RunFrames(count); }

    std::unique_ptr<platform::ObjectTemplate> burst_;
    std::unique_ptr<platform::ObjectTemplate> fountain_;
    platform::SceneObject* ghost = nullptr;
    Orvelle::Tools::FxController* controller = nullptr;
};

}  // namespace fx_test
