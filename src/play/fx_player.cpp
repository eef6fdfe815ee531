/*
 * Drives the particle systems of one effect copy. Hold places and starts them and works out how
 * long they last; Updating then moves them with the followed object and runs down the lifetime
 * that ReleaseCondition reads.
 */
#include "play/fx_player.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace Orvelle::Tools {

void FxPlayer::Hold() {
    // Both are gathered afresh below: the maximum can only raise `lifetime`, so a value left from
    // before would survive.
    loop = false;
    lifetime = 0.0f;
    const platform::Vector3 at = offsetPosition;
    const platform::SceneObject* followed = toFollow.Get();
    for (const auto& held : elements) {
        platform::ParticleSystem* system = held.Get();
        if (system == nullptr) continue;
        platform::Transform& transform = system->GetTransform();
        transform.SetPosition(at);
        if (followed != nullptr && Has(mode, FollowMode::Rotation))
            transform.SetRotation(followed->GetTransform().Rotation());
        // Systems of 2 and 5 seconds give a lifetime of 5. If either loops, Lifetime() answers -1
        // while the field still holds 5.
        loop = loop || system->looping;
        lifetime = std::max(lifetime, system->duration);
    }
    // Every system was placed at the same point: one offset serves them all.
    if (followed != nullptr && Has(mode, FollowMode::Position))
        offsetPosition = at - followed->GetTransform().Position();
    for (const auto& held : elements) {
        if (platform::ParticleSystem* system = held.Get()) {
            system->Clear(true);
            system->Play(true);
        }
    }
    // Comes last so that the offset and the lifetime are ready before polling begins.
    Player::Hold();
}

void FxPlayer::Updating() {
    if (const platform::SceneObject* followed = toFollow.Get()) {
        const platform::Transform& target = followed->GetTransform();
        for (const auto& held : elements) {
            platform::ParticleSystem* system = held.Get();
            if (system == nullptr) continue;
            // An effect played at (3, 0, 0) beside an object at (1, 0, 0) keeps the offset (2, 0,
            // 0), so when the object reaches (5, 0, 0) it stands at (7, 0, 0).
            if (Has(mode, FollowMode::Position))
                system->GetTransform().SetPosition(target.Position() + offsetPosition);
            if (Has(mode, FollowMode::Rotation)) system->GetTransform().SetRotation(target.Rotation());
        }
    }
    // A looping effect must not count down, because ReleaseCondition looks only at `lifetime` and
    // would end it at zero.
    if (!loop) lifetime -= platform::Engine::Get().Clock().FrameTime();
}

void FxPlayer::Releasing() {
    const bool paused = IsPaused();
    for (const auto& held : elements) {
        platform::ParticleSystem* system = held.Get();
        if (system == nullptr) continue;
        if (paused) system->Clear(true);
        system->StopEmitting(true);
    }
}

void FxPlayer::Pausing() {
    for (const auto& held : elements) {
        if (platform::ParticleSystem* system = held.Get()) system->Pause(true);
    }
}

void FxPlayer::Resuming() {
    for (const auto& held : elements) {
        if (platform::ParticleSystem* system = held.Get()) system->Play(true);
    }
}

}  // namespace Orvelle::Tools
