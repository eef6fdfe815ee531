#pragma once
// `HomeButton`: the device's back key. In every frame in which the escape key (key code 27, or
// by its name "escape") or the virtual button "Cancel" went down, it invokes `onPressBack`.

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class HomeButton : public platform::Component {
  public:
    platform::EventList onPressBack;  // authored

  private:
    void OnFrame() override;
};

}  // namespace Orvelle::Gloamward
