/*
 * Keeps one screen size and one list of enabled cameras for the whole process, and converts
 * between screen pixels and world space for a camera. Each conversion goes through the same
 * stages: the camera's pixel viewport, coordinates from -1 to 1 across it, the view's half
 * extents, and the axes of the object's transform. Enabling and disabling maintain the list that
 * the main camera is chosen from, and an engine reset empties it and restores the default screen
 * size.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

struct Screen {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

// A function-local static is built on first call, so other static initialisers may use it whatever
// order they run in.
Screen& TheScreen() {
    static Screen screen;
    return screen;
}

// Enabled cameras, in enable order.
std::vector<Ref<Camera>>& EnabledCameras() {
    // Room for eight is reserved up front, so enabling the first eight cameras does not grow the
    // list.
    static std::vector<Ref<Camera>> cameras = [] {
        std::vector<Ref<Camera>> list;
        list.reserve(8);
        return list;
    }();
    return cameras;
}

// The static's initialiser runs on the first call only, so the hook is added once however many
// cameras are enabled.
void RegisterResetOnce() {
    static const bool registered = [] {
        Engine::Get().AddResetHook([] {
            TheScreen() = Screen{};
            EnabledCameras().clear();
        });
        return true;
    }();
    (void)registered;
}

// Screen pixels to [-1, 1] across the camera's viewport on both axes, y upwards.
Vector2 ToViewport(const PixelRect& view, Vector2 screen) {
    // On a full 1280 x 720 view, pixel (960, 180) gives x = 1920 / 1280 - 1 = 0.5 and y = 1 - 360
    // / 720 = 0.5.
    return {2.0f * (screen.x - view.x) / view.width - 1.0f, 1.0f - 2.0f * (screen.y - view.y) / view.height};
}

// The inverse of ToViewport: (0.5, 0.5) on a 1280 x 720 view goes back to pixel (960, 180).
Vector2 FromViewport(const PixelRect& view, Vector2 viewport) {
    return {view.x + (viewport.x + 1.0f) * 0.5f * view.width,
            view.y + (1.0f - viewport.y) * 0.5f * view.height};
}

}  // namespace

// Refs that have gone null are skipped, and activity is tested at each call, so the answer can
// change without the list changing.
Camera* Camera::Main() {
    for (const Ref<Camera>& ref : EnabledCameras()) {
        Camera* camera = ref.Get();
        if (camera != nullptr && camera->isMain && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

size_t Camera::EnabledCount() { return EnabledCameras().size(); }
// The index must be below EnabledCount(), as the subscript is not checked.
Camera* Camera::EnabledAt(size_t index) { return EnabledCameras()[index].Get(); }

int Camera::ScreenWidth() { return TheScreen().width; }
int Camera::ScreenHeight() { return TheScreen().height; }
float Camera::ScreenAspect() {
    // Both sides are cast before dividing, since 1280 / 720 in integers would give 1.
    // SetScreenSize refuses zero, so the divisor is positive.
    return static_cast<float>(TheScreen().width) / static_cast<float>(TheScreen().height);
}

bool Camera::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::Error("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused: both sides must be at least one pixel");
        return false;
    }
    // The size may be set before any camera is enabled, so the hook that restores it has to be
    // registered here too.
    RegisterResetOnce();
    TheScreen() = Screen{width, height};
    return true;
}

void Camera::OnEnable() {
    RegisterResetOnce();
    EnabledCameras().emplace_back(this);
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    // Erasing in place keeps the others in enable order, which Main() depends on. The camera may
    // already be absent, because a reset clears the list.
    const auto it = std::find(cameras.begin(), cameras.end(), Ref<Camera>(this));
    if (it != cameras.end()) cameras.erase(it);
}

// A rect of x 0, y 0.5, width 0.5 and height 0.5 on a 1280 x 720 screen gives (0, 0, 640, 360),
// the top-left quarter.
PixelRect Camera::PixelViewport() const {
    const auto width = static_cast<float>(TheScreen().width);
    const auto height = static_cast<float>(TheScreen().height);
    // The rectangle is measured from the bottom left; pixels count from the top left.
    return {rect.x * width, (1.0f - rect.y - rect.height) * height, rect.width * width, rect.height * height};
}

Vector2 Camera::HalfExtents() const {
    const PixelRect view = PixelViewport();
    const float aspect = view.width / view.height;
    if (projection == Projection::Orthographic) return {orthographicSize * aspect, orthographicSize};
    // Half the opening, converted to radians: 90 degrees gives tan(45) = 1, so the view reaches
    // one unit up and down at distance 1.
    const float halfHeight = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfHeight * aspect, halfHeight};
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    const Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const Vector3 forward = t.Forward();
    const Vector3 right = t.Right();
    const Vector3 up = t.Up();
    const Vector2 v = ToViewport(PixelViewport(), screenPoint);
    const Vector2 half = HalfExtents();
    // Orthographic rays all share the forward direction, and the screen point only shifts where
    // they start.
    if (projection == Projection::Orthographic) {
        const Vector3 origin =
            position + right * (v.x * half.x) + up * (v.y * half.y) + forward * nearClipPlane;
        return {origin, forward};
    }
    const Vector3 through = forward + right * (v.x * half.x) + up * (v.y * half.y);
    // `through` has unit length along forward, so scaling it by the near distance lands on the near plane.
    return {position + through * nearClipPlane, through.Normalized()};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const Transform& t = GetTransform();
    const Vector2 v = ToViewport(PixelViewport(), screenPoint.xy());
    const Vector2 half = HalfExtents();
    const float depth = screenPoint.z;
    // A perspective view widens with depth: at 90 degrees, v.y = 0.5 and depth 10 lie 0.5 * 1 * 10
    // = 5 units up. An orthographic one keeps its size.
    const float scale = projection == Projection::Orthographic ? 1.0f : depth;
    return t.Position() + t.Forward() * depth + t.Right() * (v.x * half.x * scale) +
           t.Up() * (v.y * half.y * scale);
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Transform& t = GetTransform();
    const Vector3 offset = worldPoint - t.Position();
    const float depth = Vector3::Dot(offset, t.Forward());
    const Vector2 half = HalfExtents();
    const float scale = projection == Projection::Orthographic ? 1.0f : depth;
    const PixelRect view = PixelViewport();
    // Only a perspective camera gets here, for a point level with it along forward, where the
    // division below would be by zero. The viewport's centre stands in.
    if (scale == 0.0f) {
        const Vector2 centre = FromViewport(view, {0.0f, 0.0f});
        return {centre.x, centre.y, 0.0f};
    }
    // Behind a perspective camera the scale is negative, so x and y come out mirrored through the
    // centre; callers tell this by a negative z.
    const Vector2 v{Vector3::Dot(offset, t.Right()) / (half.x * scale),
                    Vector3::Dot(offset, t.Up()) / (half.y * scale)};
    const Vector2 screen = FromViewport(view, v);
    return {screen.x, screen.y, depth};
}

}  // namespace platform

// A view needs a known projection, a real opening and a depth range in front of it.
GW_REFLECT(platform::Camera, "Camera", platform::Component)
    .Field("projection", &platform::Camera::projection)
    .Check("projection", "Perspective (0) or Orthographic (1)",
           [](const platform::Camera& c) {
               return c.projection == platform::Camera::Projection::Perspective ||
                      c.projection == platform::Camera::Projection::Orthographic;
           })
    .Field("fieldOfView", &platform::Camera::fieldOfView)
    .Check("fieldOfView", "an angle above 0 and below 180 degrees",
           [](const platform::Camera& c) { return c.fieldOfView > 0.0f && c.fieldOfView < 180.0f; })
    .Field("orthographicSize", &platform::Camera::orthographicSize)
    .Check("orthographicSize", "a size above 0",
           [](const platform::Camera& c) { return c.orthographicSize > 0.0f; })
    .Field("nearClipPlane", &platform::Camera::nearClipPlane)
    .Field("farClipPlane", &platform::Camera::farClipPlane)
    .Check("nearClipPlane", "a distance nearer than farClipPlane",
           [](const platform::Camera& c) { return c.nearClipPlane < c.farClipPlane; })
    .Field("isMain", &platform::Camera::isMain)
    .Field("depth", &platform::Camera::depth)
    .Field("rect", &platform::Camera::rect)
    .Check("rect", "a viewport of positive width and height inside 0..1",
           [](const platform::Camera& c) {
               // The small slack lets through fractions whose float sum lands just above 1.
               const platform::Rect& r = c.rect;
               return r.width > 0.0f && r.height > 0.0f && r.x >= 0.0f && r.y >= 0.0f &&
                      r.x + r.width <= 1.0f + 1e-6f && r.y + r.height <= 1.0f + 1e-6f;
           })
    .Field("backgroundColor", &platform::Camera::backgroundColor);
