/*
 * Finds the on-screen controls whose tap starts a game, a level or a scene. Find goes through the
 * buttons and then the touch relays, works out a screen point for each, gathers the event calls
 * its tap would make, and lets AddLeads turn the calls it recognises into results. For relays the
 * calls are gathered by two functions that call each other, from selection to interaction and on
 * to further selections, down to a fixed depth. The buffers are members shared by both passes, so
 * each control has to clear the call list before filling it.
 */
#include "leading_controls.h"

#include <algorithm>

#include "game/load_level.h"
#include "game/menu_launch_game.h"
#include "game/trigger_interaction.h"
#include "game/trigger_selection.h"
#include "input/relays/on_touch.h"
#include "platform/authoring/event_list.h"
#include "platform/core/find_objects.h"
#include "platform/physics/aabb.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/button.h"
#include "sceneflow/load_scene.h"

namespace gloamward::app {
namespace {

using Orvelle::Gloamward::TriggerInteraction;
using Orvelle::Gloamward::TriggerSelection;
using Calls = std::vector<const platform::EventCall*>;

// How many selections deep a relay's calls are followed (a selection of an interaction fired by
// a selection, and so on): deeper chains are animation and effects, not a control's purpose.
constexpr int kSelectionDepth = 3;

// The far edges are excluded: at a width of 1920, x = 1919.5 is on screen and x = 1920 is not.
bool OnScreen(platform::Vector2 point) {
    return point.x >= 0.0f && point.y >= 0.0f &&
           point.x < static_cast<float>(platform::Camera::ScreenWidth()) &&
           point.y < static_cast<float>(platform::Camera::ScreenHeight());
}

// Declared ahead because the two overloads call each other.
void CollectCalls(const TriggerSelection& selection, int depth, Calls& calls);

// Takes only the entries whose trigger type is among `ids`, the ones the selection fires. The
// pointers lead into the interaction's own event lists, so they hold only while those lists stay
// unchanged.
void CollectCalls(const TriggerInteraction& interaction, const std::vector<std::string>& ids, int depth,
                  Calls& calls) {
    for (const TriggerInteraction::Tuple& entry : interaction.interactions) {
        if (std::find(ids.begin(), ids.end(), entry.idTriggerType) == ids.end()) continue;
        for (const platform::EventCall& call : entry.events.Calls())
            calls.push_back(&call);
        // At depth 0 the entry's own calls are still taken, but its selections are not. Starting
        // from 3, a chain reaches four interactions at most, at depths 3, 2, 1 and 0.
        if (depth == 0) continue;
        for (const TriggerSelection& next : entry.selections) {
            // Skips a selection that leads straight back to this interaction; longer loops, such
            // as A to B to A, are ended by the depth limit.
            if (next.From().Get() != &interaction) CollectCalls(next, depth - 1, calls);
        }
    }
}

// A global selection leads to each target that GlobalFire answers, any other to the single
// interaction it refers to. The depth is passed on unchanged here; it drops only on the step from
// an interaction to its selections.
void CollectCalls(const TriggerSelection& selection, int depth, Calls& calls) {
    if (selection.useGlobal) {
        if (const auto targets = selection.GlobalFire()) {
            for (const platform::Ref<TriggerInteraction>& target : *targets) {
                if (const TriggerInteraction* interaction = target.Get())
                    CollectCalls(*interaction, selection.triggerSelected, depth, calls);
            }
        }
        return;
    }
    if (const TriggerInteraction* interaction = selection.From().Get())
        CollectCalls(*interaction, selection.triggerSelected, depth, calls);
}

}  // namespace

// `point` is written only on success, so a caller must not read it after false.
bool ScreenPointOf(const platform::SceneObject& object, platform::Vector2& point) {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return false;
    platform::Vector3 centre = object.GetTransform().Position();
    platform::Aabb bounds;
    // A collider that is switched off or has no bounds to give counts as none, and the object's
    // position stays in use.
    if (const auto* collider = object.GetComponent<platform::Collider2D>();
        collider != nullptr && collider->IsActiveAndEnabled() && collider->WorldBounds(bounds)) {
        centre = (bounds.min + bounds.max) * 0.5f;
    }
    const platform::Vector3 screen = camera->WorldToScreenPoint(centre);
    // A point behind the camera has a negative z and could still project to somewhere within the
    // screen.
    if (screen.z < 0.0f || !OnScreen(screen.xy())) return false;
    point = screen.xy();
    return true;
}

LeadingControls::LeadingControls() {
    found_.reserve(8);
    buttons_.reserve(16);
    relays_.reserve(64);
    calls_.reserve(16);
}

// Works on the calls that Find has just gathered for this one control. A call whose target is gone
// fails all the casts, since dynamic_cast of null gives null, and is passed over.
void LeadingControls::AddLeads(platform::SceneObject& object, platform::Vector2 point) {
    for (const platform::EventCall* call : calls_) {
        platform::Object* target = call->target.Get();
        LeadingControl control;
        if (dynamic_cast<Orvelle::Gloamward::MenuLaunchGame*>(target) != nullptr &&
            call->method == "OnClick") {
            control.lead = Lead::Play;
        } else if (const auto* load = dynamic_cast<Orvelle::Gloamward::LoadLevel*>(target);
                   load != nullptr && call->method == "OnClickEvent") {
            using Action = Orvelle::Gloamward::LoadLevel::Action;
            // Left out here because the line below takes each action other than Game for the next
            // level.
            if (load->toDo == Action::Reload_Level) continue;
            control.lead = load->toDo == Action::Game ? Lead::Play : Lead::NextLevel;
        } else if (const auto* scene = dynamic_cast<Orvelle::Tools::LoadScene*>(target);
                   scene != nullptr && (call->method == "Load" || call->method == "Play")) {
            control.lead = Lead::Scene;
            // Points at the component's own string, not a copy, so it is good only while that
            // component lives.
            control.scene = &scene->sceneToLoad;
        } else {
            continue;
        }
        control.object = platform::Ref<platform::SceneObject>(&object);
        control.point = point;
        found_.push_back(control);
    }
}

const std::vector<LeadingControl>& LeadingControls::Find() {
    // The same list is refilled and returned by reference, so a new search overwrites the result
    // of the last one.
    found_.clear();

    buttons_.clear();
    platform::FindObjectsOfType(buttons_);
    for (platform::Button* button : buttons_) {
        if (!button->IsInteractable()) continue;
        const auto* rect = button->GetComponent<platform::AnchoredRect>();
        if (rect == nullptr) continue;
        const platform::PixelRect& r = rect->ScreenRect();
        // A rectangle at x = 100 with a width of 200 is tapped at x = 200. A button partly off
        // screen still counts if this middle is on it.
        const platform::Vector2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        if (r.width <= 0.0f || r.height <= 0.0f || !OnScreen(middle)) continue;
        calls_.clear();
        for (const platform::EventCall& call : button->onClick.Calls())
            calls_.push_back(&call);
        AddLeads(button->GetSceneObject(), middle);
    }

    relays_.clear();
    platform::FindObjectsOfType(relays_);
    for (Orvelle::Gloamward::OnTouch* relay : relays_) {
        platform::Vector2 point;
        // The point is tested before any calls are gathered, which spares following the chains of
        // relays that cannot be tapped.
        if (!relay->Enabled() || !ScreenPointOf(relay->GetSceneObject(), point)) continue;
        calls_.clear();
        for (const TriggerSelection& selection : relay->onPress)
            CollectCalls(selection, kSelectionDepth, calls_);
        // Press and release go into one list because a single tap causes both.
        for (const TriggerSelection& selection : relay->onRelease)
            CollectCalls(selection, kSelectionDepth, calls_);
        AddLeads(relay->GetSceneObject(), point);
    }
    return found_;
}

}  // namespace gloamward::app
