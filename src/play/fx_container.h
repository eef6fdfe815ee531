#pragma once
// `FxContainer` and `FxController`: the effects family of the play framework. A container names
// an effect template; playing it at a scene object plays a pooled copy of the template
// (PooledFxManager) at the object's world position plus `offset`, following the object as
// `follow` says, and returns its FxPlayer.

#include <memory>

#include "platform/authoring/object_template.h"
#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "play/container.h"
#include "play/controller.h"
#include "play/fx_player.h"

namespace Orvelle::Tools {

class FxContainer : public Container<FxPlayer> {
  public:
    using Container::Container;

    platform::Ref<platform::ObjectTemplate> particles;         // authored: the effect
    FxPlayer::FollowMode follow = FxPlayer::FollowMode::None;  // authored
    platform::Vector3 offset;  // authored: added to the object's world position

    // Nothing when `particles` is missing.
    std::shared_ptr<FxPlayer> Play(platform::SceneObject& obj) override;
};

class FxController final : public Controller<FxContainer, FxPlayer> {
    GW_REFLECT_ACCESS;
};

}  // namespace Orvelle::Tools
