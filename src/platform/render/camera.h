#pragma once
// `Camera`: a view into the world from its scene object's pose, looking along the object's forward
// axis (+z), with +y up. Orthographic or perspective.
//
// Screen coordinates are pixels of the screen (the window, or the headless frame), origin at the
// top left, x to the right, y downwards; (0, 0) is the top-left corner and (width, height) the
// bottom-right one. The screen size is shared by every camera; it is 1280 x 720 until the app (or
// a test) sets it.
//
// The main camera is the first camera, in the order cameras were enabled, that is marked `isMain`
// and is enabled on an active object. Cameras are marked main by default, so a scene with one
// camera has it as its main camera.
//
// A camera draws into its viewport, `rect`: a part of the screen in fractions of its size, from
// the bottom-left corner (the whole screen by default). Its screen conversions and its aspect
// follow the viewport. Cameras draw in order of `depth`, lowest first; each clears its viewport to
// `backgroundColor` before its sprites are drawn.

#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace platform {

class Camera : public Component {
  public:
    enum class Projection : uint8_t { Perspective, Orthographic };

    // Authored settings.
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // perspective: vertical opening, degrees
    float orthographicSize = 5.0f;  // orthographic: half the view's height, world units
    float nearClipPlane = 0.3f;     // world units in front of the camera; rays start here
    float farClipPlane = 1000.0f;
    bool isMain = true;
    float depth = 0.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    // The main camera, or nullptr when there is none.
    static Camera* Main();
    // The enabled cameras in the order they were enabled; At answers nullptr for one that went.
    static size_t EnabledCount();
    static Camera* EnabledAt(size_t index);

    static int ScreenWidth();
    static int ScreenHeight();
    // Sets the screen size in pixels; a size that is not positive is refused (false, logged).
    // A world reset restores 1280 x 720.
    static bool SetScreenSize(int width, int height);
    static float ScreenAspect();

    // The viewport in screen pixels (origin at the top left).
    PixelRect PixelViewport() const;

    // The ray from the near plane through the screen point, with a unit direction.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // The world point under the screen point (x, y) at distance z in front of the camera, measured
    // along its forward axis.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    // The screen point (x, y) of a world point, and in z its distance in front of the camera along
    // the forward axis (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The view's half extents at distance 1 (perspective) or absolutely (orthographic).
    Vector2 HalfExtents() const;
};

}  // namespace platform
