#pragma once
// `ContentFitter`: sizes its element's rectangle to the preferred size of what the element holds
// (a text, a sprite, a list layout's children; list_layout.h), on the axes asked for. It writes
// the rectangle's sizeDelta so that, with the anchors as they are, the size is the preferred one.
// Inside a list layout it fits only the axes the layout does not control.

#include <cstdint>

#include "platform/core/component.h"

namespace platform {

class ContentFitter : public Component {
  public:
    enum class Fit : uint8_t { Unconstrained, PreferredSize };

    // Authored settings.
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

}  // namespace platform
