#include "play/pooled_fx_manager.h"

#include <algorithm>

#include "platform/authoring/reflect.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "util/hierarchy_extensions.h"

namespace Orvelle::Tools {
namespace {

// Drops the systems that were destroyed; true when any is left.
bool KeepLive(PooledFxManager::Systems& systems) {
    std::erase_if(systems, [](const platform::Ref<platform::ParticleSystem>& s) { return s.IsNull(); });
    return !systems.empty();
}

}  // namespace

void PooledFxManager::Init() { _pool.clear(); }

std::shared_ptr<FxPlayer> PooledFxManager::PlayFX(const platform::ObjectTemplate* fxTemplate,
                                                  platform::Vector3 position, platform::SceneObject* toFollow,
                                                  FxPlayer::FollowMode mode) {
    if (fxTemplate == nullptr) return nullptr;
    const platform::Ref<platform::SceneObject> follow(toFollow);
    const std::string name = fxTemplate->Name();  // the template may go with the game code below
    PooledFxManager* manager = Instance();
    if (manager == nullptr) return nullptr;
    const platform::Ref<PooledFxManager> self(manager);

    auto player = std::make_shared<FxPlayer>();
    player->fxId = name;
    player->offsetPosition = position;
    player->elements = manager->GetFX(*fxTemplate);
    // The manager gone with the copy's hooks (and the copy with it), or nothing to play.
    if (!self || player->elements.empty()) return nullptr;
    player->toFollow = follow;
    player->mode = mode;
    player->onRelease.Add(Player<>::PlayerEvent::Handler::Bind<&PooledFxManager::OnRelease>(manager));
    player->Hold();
    return player;
}

PooledFxManager::Systems PooledFxManager::GetFX(const platform::ObjectTemplate& fxTemplate) {
    const std::string name = fxTemplate.Name();
    const platform::Ref<PooledFxManager> self(this);
    auto& stack = _pool[name];  // an empty stack under the template's name, if there is none yet
    while (!stack.empty()) {
        Systems systems = std::move(stack.back());
        stack.pop_back();
        if (!KeepLive(systems)) continue;
        // Enable hooks are game code: whatever they destroy is left out.
        for (size_t i = 0; i < systems.size(); ++i) {
            if (platform::ParticleSystem* system = systems[i].Get()) system->GetSceneObject().SetActive(true);
        }
        if (!self || !KeepLive(systems)) return {};
        return systems;
    }

    platform::SceneObject& made = fxTemplate.Instantiate(GetSceneObject());
    const platform::Ref<platform::SceneObject> copy(&made);
    if (!copy) return {};
    made.SetName(name);
    made.SetActive(true);
    if (!copy) return {};
    Systems systems;
    for (platform::ParticleSystem* system :
         Extensions::GetComponentsHierarchy<platform::ParticleSystem>(made))
        systems.emplace_back(system);
    if (systems.empty()) {
        // Kept, it would come back empty and a new copy would be made at every play.
        platform::log::Error(
            platform::ClassName(*this) + ": the effect template " +
            platform::log::Quoted(fxTemplate.ResourcePath().empty() ? name : fxTemplate.ResourcePath()) +
            " carries no ParticleSystem; nothing played");
        platform::Destroy(&made);
    }
    return systems;
}

// Only FxPlayers are given this callback (PlayFX).
void PooledFxManager::OnRelease(Player<>& item) {
    auto* player = dynamic_cast<FxPlayer*>(&item);
    if (player == nullptr) return;
    _pool[player->fxId].push_back(player->elements);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::PooledFxManager, "Orvelle.Tools.PooledFxManager", platform::Component);
