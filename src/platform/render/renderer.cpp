#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

Renderer::Renderer(RenderTarget& target) : target_(target) {
    cameras_.reserve(8);
    items_.reserve(256);
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

Renderer::~Renderer() { Engine::Get().RemoveService(*this); }

void Renderer::Install() { Engine::Get().AddService(FrameStep::Drawing, *this, ServiceLifetime::UntilReset); }

void Renderer::DrawFrame() {
    if (Camera::ScreenWidth() != target_.Width() || Camera::ScreenHeight() != target_.Height())
        Camera::SetScreenSize(target_.Width(), target_.Height());

    cameras_.clear();
    for (size_t i = 0; i < Camera::EnabledCount(); ++i) {
        const Camera* camera = Camera::EnabledAt(i);
        if (camera != nullptr && camera->IsActiveAndEnabled()) cameras_.push_back(camera);
    }
    // Stable by hand (std::stable_sort may allocate): few cameras, so insertion is enough.
    for (size_t i = 1; i < cameras_.size(); ++i) {
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    }
    if (cameras_.empty()) {
        target_.SetClip(
            {0.0f, 0.0f, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())});
        target_.Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    for (const Camera* camera : cameras_)
        DrawCamera(*camera);
}

void Renderer::DrawCamera(const Camera& camera) {
    target_.SetClip(camera.PixelViewport());
    target_.Clear(camera.backgroundColor);

    items_.clear();
    auto& list = InstanceList<SpriteRenderer>::Enabled();
    const InstanceList<SpriteRenderer>::WalkScope scope(list);
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        SpriteRenderer* renderer = list.At(i);
        if (renderer == nullptr || renderer->sprite.Get() == nullptr) continue;
        Item item;
        item.key.sequence = static_cast<uint32_t>(i);
        if (Project(camera, *renderer, item)) items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return DrawsBefore(a.key, b.key); });

    // Upright sprites are drawn as images; the others go to the backend as triangles, in runs of
    // one texture.
    vertices_.clear();
    indices_.clear();
    TextureHandle current;
    for (const Item& item : items_) {
        if (item.upright) {
            Flush(current);
            DrawUpright(item);
            continue;
        }
        if (!(item.texture == current)) {
            Flush(current);
            current = item.texture;
        }
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), std::begin(item.corners), std::end(item.corners));
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + corner);
    }
    Flush(current);
}

bool Renderer::Project(const Camera& camera, SpriteRenderer& renderer, Item& item) {
    const Sprite& sprite = *renderer.sprite.Get();
    const Transform& transform = renderer.GetTransform();
    const float width = static_cast<float>(sprite.Width()) / renderer.pixelsPerUnit;
    const float height = static_cast<float>(sprite.Height()) / renderer.pixelsPerUnit;
    const float left = -renderer.pivot.x * width;
    const float bottom = -renderer.pivot.y * height;
    // Corners counter-clockwise from the bottom left; the image's rows run from its top.
    const Vector2 local[4] = {
        {left, bottom}, {left + width, bottom}, {left + width, bottom + height}, {left, bottom + height}};
    float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    float v[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    if (renderer.flipX) {
        for (float& c : u)
            c = 1.0f - c;
    }
    if (renderer.flipY) {
        for (float& c : v)
            c = 1.0f - c;
    }
    const Color tint = renderer.color;
    for (int i = 0; i < 4; ++i) {
        const Vector3 screen = camera.WorldToScreenPoint(transform.TransformPoint(Vector3(local[i])));
        if (screen.z < camera.nearClipPlane || screen.z > camera.farClipPlane) return false;
        item.corners[i] = Vertex2D{screen.x,
                                   screen.y,
                                   Color::Byte(tint.r),
                                   Color::Byte(tint.g),
                                   Color::Byte(tint.b),
                                   Color::Byte(tint.a),
                                   u[i],
                                   v[i]};
    }
    const Vertex2D* c = item.corners;
    constexpr float kSlack = 0.01f;  // pixels
    item.upright = std::abs(c[0].y - c[1].y) < kSlack && std::abs(c[2].y - c[3].y) < kSlack &&
                   std::abs(c[0].x - c[3].x) < kSlack && std::abs(c[1].x - c[2].x) < kSlack;
    item.key.sortingLayer = renderer.sortingLayer;
    item.key.sortingOrder = renderer.sortingOrder;
    item.key.depth = camera.WorldToScreenPoint(transform.Position()).z;
    item.renderer = &renderer;
    item.texture = target_.TextureFor(sprite);
    return true;
}

void Renderer::DrawUpright(const Item& item) {
    const Vertex2D* c = item.corners;
    const PixelRect place{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::abs(c[1].x - c[0].x),
                          std::abs(c[0].y - c[3].y)};
    // Mirrored when the image runs against the screen: by the flip flags or a negative scale.
    const bool flipX = (c[0].x > c[1].x) != (c[0].u > c[1].u);
    const bool flipY = (c[0].y > c[3].y) != (c[0].v > c[3].v);
    target_.DrawImage(item.texture, place, flipX, flipY, Pixel{c[0].r, c[0].g, c[0].b, c[0].a});
}

void Renderer::Flush(TextureHandle texture) {
    if (!indices_.empty()) target_.DrawTriangles(texture, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace platform
