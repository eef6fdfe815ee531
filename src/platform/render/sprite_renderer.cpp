/*
 * Registers the sprite component's settings for reflection, each under its member's own name, with
 * one validity check on the scale.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/authoring/reflect.h"

// sortingLayer and sortingOrder are inherited through Drawable. The check fails for 0, negatives
// and NaN, as the scale divides the sprite's pixel size.
GW_REFLECT(platform::SpriteRenderer, "SpriteRenderer", platform::Component)
    .Field("sprite", &platform::SpriteRenderer::sprite)
    .Field("color", &platform::SpriteRenderer::color)
    .Field("flipX", &platform::SpriteRenderer::flipX)
    .Field("flipY", &platform::SpriteRenderer::flipY)
    .Field("pivot", &platform::SpriteRenderer::pivot)
    .Field("pixelsPerUnit", &platform::SpriteRenderer::pixelsPerUnit)
    .Check("pixelsPerUnit", "a number above 0",
           [](const platform::SpriteRenderer& r) { return r.pixelsPerUnit > 0.0f; })
    .Field("sortingLayer", &platform::SpriteRenderer::sortingLayer)
    .Field("sortingOrder", &platform::SpriteRenderer::sortingOrder);
