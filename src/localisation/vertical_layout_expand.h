#pragma once
// `VerticalLayoutExpand`: keeps a vertical list container as tall as its children (padding, spacing
// and every child's height, active or not; 0 without children) and zero wide. It resizes one frame
// after being enabled and then in every frame that finds a different number of children.

#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/list_layout.h"

namespace Orvelle::Tools {

class VerticalLayoutExpand : public platform::Component {
  public:
    platform::Ref<platform::VerticalLayout> layout;
    int32_t count = -1;  // the number of children at the last resize; -1 before the first
    float size = 0.0f;   // the last height computed
    bool started = false;

    // Sizes the container to its children now.
    void Resize();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Routine Watch();
    platform::RoutineHandle watching_;
};

}  // namespace Orvelle::Tools
