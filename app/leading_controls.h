#pragma once
// What the autoplay bot may tap besides hiding places: the controls on screen whose tap leads
// on, and the screen point to tap each at.
//
// A control is a UI button (tapped at the middle of its screen rectangle) or a thing in the world
// with a touch relay (tapped where the main camera shows the middle of its collider). What its tap
// does is read from what it calls: a button's onClick list; a relay's press and release
// selections, through the event lists of the interactions they fire (and the selections those
// fire in turn, a few steps deep). A call leads on when it is
//   MenuLaunchGame.OnClick       the menu's play button: a new game, or the running one resumed
//   LoadLevel.OnClickEvent       a new game (Game) or the next level (Level); a reload does not
//   LoadScene.Load or .Play      another scene, named by the call's LoadScene
// Controls that are switched off, not interactable, or off screen are not found.

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"

namespace Orvelle::Gloamward {
class OnTouch;
}  // namespace Orvelle::Gloamward

namespace platform {
class Button;
struct EventCall;
}  // namespace platform

namespace gloamward::app {

enum class Lead { Play, NextLevel, Scene };

struct LeadingControl {
    Lead lead = Lead::Play;
    const std::string* scene = nullptr;  // Lead::Scene: the scene it loads (its LoadScene's field)
    platform::Ref<platform::SceneObject> object;
    platform::Vector2 point;  // screen pixels
};

// Finds them, in buffers it keeps, so that looking again allocates nothing once they have grown.
class LeadingControls {
  public:
    LeadingControls();

    // Every leading control on screen now, in the order the engine made their components (a
    // control that leads in several ways is listed once for each). Valid until game code runs.
    const std::vector<LeadingControl>& Find();

  private:
    void AddLeads(platform::SceneObject& object, platform::Vector2 point);

    std::vector<LeadingControl> found_;
    std::vector<platform::Button*> buttons_;
    std::vector<Orvelle::Gloamward::OnTouch*> relays_;
    std::vector<const platform::EventCall*> calls_;
};

// Where the main camera shows `object` on screen: the middle of its 2D collider, or its position
// without one. Nothing when there is no main camera or the point is off screen.
bool ScreenPointOf(const platform::SceneObject& object, platform::Vector2& point);

}  // namespace gloamward::app
