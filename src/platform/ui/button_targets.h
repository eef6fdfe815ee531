#pragma once
// `ButtonTargets`: the UI buttons the focus ring can stand on: enabled, interactable and laid out
// on an active object.

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/focus_target_source.h"

namespace platform {

class ButtonTargets final : public FocusTargetSource {
  public:
    ButtonTargets() { found_.reserve(32); }
    void Collect(std::vector<Ref<Component>>& candidates) override;
    bool Locate(const Component& candidate, PixelRect& where) const override;

  private:
    std::vector<Button*> found_;
};

}  // namespace platform
