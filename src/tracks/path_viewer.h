#pragma once
// `PathViewer`: puts a saved path in a scene. Its flags and colours say how the authoring view
// draws the curve and its samples; at run time it only rebuilds the path's table on request.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/color.h"
#include "tracks/path_saved.h"

namespace Orvelle::Tarnstep {

class PathViewer : public platform::Component {
  public:
    platform::Ref<Tools::PathSaved> path;
    bool alwaysVisible = false;
    bool showPath = true;
    platform::Color pathColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool showPreComputedPath = false;
    platform::Color computedPathColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Rebuilds the sample table of `path`'s curve; nothing when `path` is missing.
    void ComputePath();
};

}  // namespace Orvelle::Tarnstep
