#pragma once
// A frame busier than any scene of the game, for the cost of drawing (bench/gallery_frame.cpp)
// and the allocations of its steady frames (tests/e2e/steady_frame_allocation_test.cpp): under
// one orthographic camera, 500 sprites of the Gallery's pictures in three layers and varied
// orders; over them a canvas covering the screen, a translucent panel with 50 buttons in a grid
// of 10 x 5, each an image with its own text. The pictures come from the built-in content, which
// Resources must be rooted at.

#include <string>

#include "platform/authoring/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace busy_frame {

inline constexpr int kSprites = 500;
inline constexpr int kButtons = 50;
inline constexpr float kPixelsPerUnit = 150.0f;  // a ghost of 120 x 144 pixels: 58 x 69 on screen

// Where sprite i sits, in world units: 25 columns by 20 rows over the screen.
inline platform::Vector2 SpritePlace(int i) {
    return {static_cast<float>(i % 25) * 0.7f - 8.4f, static_cast<float>((i / 25) % 20) * 0.5f - 4.75f};
}

// Button i in canvas units (1280 x 720, y down): 10 columns by 5 rows.
inline platform::PixelRect ButtonRect(int i) {
    return {24.0f + static_cast<float>(i % 10) * 124.0f, 96.0f + static_cast<float>(i / 10) * 112.0f, 112.0f,
            56.0f};
}

inline const char* const kPictures[] = {"Gallery/GhostBlue", "Gallery/GhostPink", "Gallery/GhostMint",
                                        "Gallery/GhostLemon"};

inline platform::SceneObject& Element(platform::SceneObject& parent, const char* name,
                                      const platform::PixelRect& r) {
    platform::SceneObject& object = platform::SceneObject::Create(name);
    object.SetParent(&parent, false);
    auto& rect = object.AddComponent<platform::AnchoredRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {r.x, r.y};
    rect.sizeDelta = {r.width, r.height};
    return object;
}

inline void Build() {
    platform::SceneObject& eye = platform::SceneObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.projection = platform::Camera::Projection::Orthographic;
    camera.backgroundColor = {0.157f, 0.188f, 0.369f, 1};

    for (int i = 0; i < kSprites; ++i) {
        platform::SceneObject& object = platform::SceneObject::Create("Ghost");
        object.GetTransform().SetPosition(platform::Vector3(SpritePlace(i)));
        auto& sprite = object.AddComponent<platform::SpriteRenderer>();
        sprite.sprite = platform::Resources::Load<platform::Sprite>(kPictures[i % 4]);
        sprite.pixelsPerUnit = kPixelsPerUnit;
        sprite.sortingLayer = i % 3;
        sprite.sortingOrder = (i * 7) % 11;
    }

    platform::SceneObject& canvas = platform::SceneObject::Create("Canvas");
    canvas.AddComponent<platform::Canvas>();
    platform::SceneObject& panel = Element(canvas, "Panel", {0, 0, 1280, 720});
    panel.AddComponent<platform::Image>().color = {0.118f, 0.102f, 0.227f, 0.3f};
    for (int i = 0; i < kButtons; ++i) {
        const platform::PixelRect r = ButtonRect(i);
        platform::SceneObject& button = Element(panel, "Button", r);
        button.AddComponent<platform::Image>().sprite =
            platform::Resources::Load<platform::Sprite>("Gallery/Button");
        auto& label = Element(button, "Label", {0, 0, r.width, r.height}).AddComponent<platform::Text>();
        label.text = "Ghost " + std::to_string(i + 1);
        label.fontSize = 22;
        label.alignment = platform::TextAnchor::MiddleCenter;
        label.color = {0.169f, 0.133f, 0.271f, 1};
    }
}

}  // namespace busy_frame
