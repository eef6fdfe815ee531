/*
 * Registers the fields of Color and Rect for reflection, so authored data can set them by name; no
 * ranges are checked here.
 */
#include "platform/render/color.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(platform::Color, "Color")
    .Field("r", &platform::Color::r)
    .Field("g", &platform::Color::g)
    .Field("b", &platform::Color::b)
    .Field("a", &platform::Color::a);

GW_REFLECT(platform::Rect, "Rect")
    .Field("x", &platform::Rect::x)
    .Field("y", &platform::Rect::y)
    .Field("width", &platform::Rect::width)
    .Field("height", &platform::Rect::height);
