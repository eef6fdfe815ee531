#pragma once
// `StampAds`: the stamp button that opens the promotion panel. It waits until `mainFrame` is
// given (the panel arrives with the downloaded content), then listens to the button on its own
// object; a click shows the panel. A stamp whose panel never comes never listens.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"

namespace Orvelle::Bellmast {

class StampAds : public platform::Component {
  public:
    // The panel to open.
    platform::Ref<platform::SceneObject> mainFrame;

    // Starts listening to the button on this object, if there is one.
    void MainFrameLoaded();
    // Shows mainFrame.
    void OnTouch();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    platform::Ref<platform::Button> button_;
};

}  // namespace Orvelle::Bellmast
