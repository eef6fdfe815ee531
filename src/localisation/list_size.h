#pragma once
// The sum both list expanders size their container by: padding at both ends of the axis, spacing
// between neighbours, and each child's share. Children are counted active or not; a child without
// a rectangle adds nothing of its own.

#include "platform/core/scene_object.h"
#include "platform/ui/list_layout.h"

namespace Orvelle::Tools {

// With `fixedSize` (the layout sizes its children along the axis) every active child adds
// `itemSize` and an inactive one nothing; otherwise each child adds its rectangle's size.
float ListSize(const platform::SceneObject& container, const platform::ListLayout& layout, bool vertical,
               bool fixedSize, float itemSize);

// Writes `sum`, truncated towards zero, as the container's size along the axis.
void SetListSize(platform::SceneObject& container, bool vertical, float sum);

}  // namespace Orvelle::Tools
