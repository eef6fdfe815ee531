/*
 * Plays a container's triggers, events and selectors as one interaction, and keeps a player for as
 * long as what they started needs. InteractionContainer::Play gives copies of the selectors to a
 * new player, whose Hold fires them and settles the lifetime before the polling starts. Later
 * pauses, resumes and aborts go to those same copies, because they hold the delayed actions still
 * waiting.
 */
#include "play/interaction.h"

#include <string>

#include "platform/core/engine.h"
#include "play/firing_guard.h"
#include "play/interactable_prefab.h"

namespace Orvelle::Tools {

void InteractionPlayer::Hold() {
    loop = false;
    lifetime = 0.0f;
    // By index, re-reading the length: a fire runs game code.
    for (size_t i = 0; i < elements.size(); ++i) {
        elements[i].Fire();
        // The fire may have shortened the list, so the index is tested again before the element is
        // read.
        if (i >= elements.size()) break;
        const Selector& selector = elements[i];
        if (dynamic_cast<InteractionController*>(selector.Controller()) == nullptr)
            SetLifetime(selector.GetLifetime());
        SetLifetime(selector.GetDelay());
    }
    // Endless is moved from the number into the flag, so ReleaseCondition does not take a lifetime
    // of -1 for a finished one; Lifetime still answers -1 through the flag.
    if (lifetime == -1.0f) {
        lifetime = 0.0f;
        loop = true;
    }
    Player::Hold();
}

// Offers of 2, 5 and 3 leave 5; offers of 2, -1 and 5 leave -1.
void InteractionPlayer::SetLifetime(float value) {
    if (value == -1.0f) {
        lifetime = -1.0f;
    } else if (lifetime != -1.0f && value > lifetime) {
        lifetime = value;
    }
}

void InteractionPlayer::Releasing() {
    // Only an abort is passed on; a player whose time ran out leaves its selectors alone.
    if (!IsAborted()) return;
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i].Abort();
}

void InteractionPlayer::Updating() {
    if (IsPaused() || loop) return;
    lifetime -= platform::Engine::Get().Clock().FrameTime();
}

void InteractionPlayer::Pausing() {
    if (forwarding_) return;
    const Forwarding forwarding(forwarding_);
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i].Pause();
}

void InteractionPlayer::Resuming() {
    if (forwarding_) return;
    const Forwarding forwarding(forwarding_);
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i].Resume();
}

std::shared_ptr<InteractionPlayer> InteractionContainer::Play(platform::SceneObject& obj) {
    // Copies first: the triggers and events run game code that may destroy this container.
    const std::string id = Id();
    // Selectors or events that play this very container again, at once, are refused.
    const FiringGuard firing(obj.Id(), id, obj, "play");
    if (!firing) return nullptr;
    auto player = std::make_shared<InteractionPlayer>();
    player->elements = selectors;
    const platform::EventList invoked = events;
    // The last use of a member: from here on only the local copies and the player are touched.
    Extensions::Play(&triggers);
    invoked.Invoke();
    player->Hold();
    return player;
}

void InteractionController::OnCreate() {
    if (InteractablePrefab* registry = InteractablePrefab::GetDefaultData()) registry->Register(this);
}

void InteractionController::OnDestroy() {
    if (InteractablePrefab* registry = InteractablePrefab::GetDefaultData()) registry->Unregister(this);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::InteractionContainer, "Orvelle.Tools.InteractionContainer",
           Orvelle::Tools::Container<>)
    .Field("triggers", &Orvelle::Tools::InteractionContainer::triggers)
    .Field("selectors", &Orvelle::Tools::InteractionContainer::selectors)
    .Field("events", &Orvelle::Tools::InteractionContainer::events);

GW_REFLECT(Orvelle::Tools::InteractionController, "Orvelle.Tools.InteractionController",
           Orvelle::Tools::Controller<>)
    .Field("positionPlay", &Orvelle::Tools::InteractionController::positionPlay)
    .Field("resources", &Orvelle::Tools::InteractionController::resources);
