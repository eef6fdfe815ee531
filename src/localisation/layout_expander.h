#pragma once
// `LayoutExpander`: keeps a list container (a horizontal or vertical list layout on its own
// object) as long as its children along the layout's axis: padding at both ends, spacing between
// neighbours, and per child either its own size or, when the layout sizes its children along
// that axis, `itemSize` for an active child. The other axis keeps its value.
//
// With `autoUpdate` it resizes one frame after being enabled and again whenever the number of
// children changed; otherwise once, as it is enabled. Settings are read as it is enabled.

#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/list_layout.h"

namespace Orvelle::Tools {

class LayoutExpander : public platform::Component {
  public:
    // Authored settings.
    float itemSize = 0.0f;
    bool autoUpdate = true;

    platform::Ref<platform::ListLayout> layout;
    bool vertical = false;
    bool fixedSize = false;
    int32_t count = 0;     // the number of children at the last resize
    bool started = false;  // the watching routine runs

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
