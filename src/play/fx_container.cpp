/*
 * Starts an authored effect at a scene object: the container works out the place and what to
 * follow, and PooledFxManager supplies the player that is returned. The registrations list the
 * authored fields by name and bound the follow mode.
 */
#include "play/fx_container.h"

#include "platform/core/transform.h"
#include "play/pooled_fx_manager.h"

namespace Orvelle::Tools {

std::shared_ptr<FxPlayer> FxContainer::Play(platform::SceneObject& obj) {
    const platform::ObjectTemplate* effect = particles.Get();
    if (effect == nullptr) return nullptr;
    // Read first: the pool runs game code that may take this container's controller away.
    const FxPlayer::FollowMode mode = follow;
    // The offset is added along the world axes, so the object's rotation does not turn it: an
    // object at (1, 0, 0) with offset (0, 2, 0) plays at (1, 2, 0).
    return PooledFxManager::PlayFX(effect, obj.GetTransform().Position() + offset,
                                   mode != FxPlayer::FollowMode::None ? &obj : nullptr, mode);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::FxContainer, "Orvelle.Tools.FxContainer", Orvelle::Tools::Container<>)
    .Field("particles", &Orvelle::Tools::FxContainer::particles)
    .Field("follow", &Orvelle::Tools::FxContainer::follow)
    .Check("follow", "a follow mode from 0 (None) to 3 (All)",
           [](const Orvelle::Tools::FxContainer& c) {
               const int mode = static_cast<int>(c.follow);
               return mode >= 0 && mode <= 3;
           })
    .Field("offset", &Orvelle::Tools::FxContainer::offset);

GW_REFLECT(Orvelle::Tools::FxController, "Orvelle.Tools.FxController", Orvelle::Tools::Controller<>)
    .Field("positionPlay", &Orvelle::Tools::FxController::positionPlay)
    .Field("resources", &Orvelle::Tools::FxController::resources);
