#pragma once
// `PooledFxManager`: the single instance (made on first use in the current scene, gone with it)
// that keeps the idle copies of effect templates, one stack per template name, and plays effects
// from them as FxPlayers.
//
// A copy is taken (driven by one player) or idle on its stack. Taking one pops the top of its
// template's stack, the copy returned last, and activates its systems' objects; only an empty
// stack makes a new copy: a child of the manager's object named like the template. A released
// player's systems go back on top of their stack; the copy stays active and in place, its
// particles finishing their lives, until it is taken again. The pool never destroys a copy; one
// destroyed by anything else is left out when its turn comes.
//
// Taking a copy runs game code (the copy's creation and enable hooks), which may do anything:
// the manager and the template are checked again after it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "platform/particles/particle_system.h"
#include "play/fx_player.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Tools {

class PooledFxManager final : public MonoSingleton<PooledFxManager> {
  public:
    using Systems = std::vector<platform::Ref<platform::ParticleSystem>>;

    // A held player of a copy of `fxTemplate` at the world `position`, following `toFollow` (when
    // live) as `mode` says; nullptr when the template is missing, carries no particle system
    // (logged, the copy destroyed), or no manager can be had.
    static std::shared_ptr<FxPlayer> PlayFX(const platform::ObjectTemplate* fxTemplate,
                                            platform::Vector3 position, platform::SceneObject* toFollow,
                                            FxPlayer::FollowMode mode);

    // The idle copies of each template name, the next to be taken last (read-only, for tools and tests).
    const std::map<std::string, std::vector<Systems>, std::less<>>& Pool() const { return _pool; }

  protected:
    void Init() override;

  private:
    // The systems of an idle copy of `fxTemplate`, or of a new one, root first.
    Systems GetFX(const platform::ObjectTemplate& fxTemplate);
    // The release callback of its players.
    void OnRelease(Player<>& item);

    std::map<std::string, std::vector<Systems>, std::less<>> _pool;
};

}  // namespace Orvelle::Tools
