#pragma once
// `ScreenSvg`: what an SVG document must be before the rasteriser sees it.
//
// The rasteriser is small and trusting. It ends a tag at the first '>' (quoted or not), takes the
// size of every <svg> element it meets, measures a document that declares no size by its shapes
// (however far they reach), never frees what it parsed when that size is nothing, and builds
// every dash of a dashed stroke as a shape of its own, with no bound on their number. So a
// document is read here the way it will read it, and refused, with a one-line reason, when it is
// larger or deeper than any picture we draw, declares no usable size, nests an <svg>, holds a
// gradient of fewer than two stops (the rasteriser reads past its stops), or asks for
// something it cannot draw within bounds. Nothing is allocated for a refused document.

#include <string>
#include <string_view>

namespace platform {

// The largest SVG document read, in bytes, and the deepest nesting of its elements. The shipped
// art is at most 11 kB and 4 elements deep. The rasteriser's memory grows with the document (a
// wide round-joined stroke costs it hundreds of points per path point): 128 kB, over ten times the
// largest shipped, keeps its worst case to a few hundred MB.
inline constexpr size_t kLargestSvgBytes = 128 * 1024;
inline constexpr int kDeepestSvgNesting = 32;

// The size the document is drawn at, in whole pixels (its declared width and height at 96 pixels
// to the inch, or its viewBox's, rounded up), or false with a one-line `error`. The size is also
// checked against the picture bounds (image_decode.h).
bool ScreenSvg(std::string_view text, int& width, int& height, std::string& error);

}  // namespace platform
