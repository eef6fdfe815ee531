#pragma once
// The overlays that the back key closes (a panel, a popup): each registers on the `Exit` stack
// (exit.h) every time it is enabled, and is asked to close itself (`ToResolve`) when a back press
// or a resolving click pops it. Disabling does not unregister: an overlay closed some other way
// stays on the stack until a back press pops and resolves it again.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

class IBackButtonRegister : public platform::Component {
  public:
    // Close yourself. Game code: it may destroy or enable anything, this overlay included.
    virtual void ToResolve() = 0;

  protected:
    // Pushes this overlay on the stack of the Exit instance (made when missing). A subclass that
    // overrides it calls this version.
    void OnEnable() override;
};

// The ready-made overlay: resolving it hides the authored objects.
class BackButtonRegister : public IBackButtonRegister {
  public:
    // Authored settings.
    std::vector<platform::Ref<platform::SceneObject>> toRegister;  // hidden when resolved

    void ToResolve() override;
    // ToResolve, then leaves the stack if it is on top there (the overlay's own close button).
    void ManualResolve();
};

}  // namespace Orvelle::Tools
