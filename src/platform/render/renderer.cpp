/*
 * Turns the enabled cameras and drawables into draw calls on one target. For each camera,
 * DrawCamera projects what can be drawn into an Item, sorts the items by their keys, then sends
 * them out in that order. Meshes and quad lists leave their vertices in shared buffers and the
 * item keeps only offsets into them, while a sprite carries its four corners itself. Consecutive
 * turned sprites with one texture are batched and must be flushed before anything else is drawn.
 * The buffers are cleared and refilled for each camera, so one camera is finished before the next
 * begins.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

Renderer::Renderer(RenderTarget& target) : target_(target) {
    // Only starting sizes: the vectors grow when a scene needs more. 1024 vertices and 1536
    // indices hold 256 batched sprites, at 4 vertices and 6 indices each.
    cameras_.reserve(8);
    items_.reserve(256);
    vertices_.reserve(1024);
    indices_.reserve(1536);
    shaded_.reserve(1024);
    meshVertices_.reserve(4096);
    meshIndices_.reserve(8192);
}

// Install hands the engine a reference to this object, so the registration must not outlive it.
Renderer::~Renderer() { Engine::Get().RemoveService(*this); }

void Renderer::Install() { Engine::Get().AddService(FrameStep::Drawing, *this, ServiceLifetime::UntilReset); }

void Renderer::DrawFrame() {
    // This has to come before any camera is used, because viewports and projected points depend on
    // the screen size.
    if (Camera::ScreenWidth() != target_.Width() || Camera::ScreenHeight() != target_.Height())
        Camera::SetScreenSize(target_.Width(), target_.Height());

    cameras_.clear();
    for (size_t i = 0; i < Camera::EnabledCount(); ++i) {
        const Camera* camera = Camera::EnabledAt(i);
        if (camera != nullptr && camera->IsActiveAndEnabled()) cameras_.push_back(camera);
    }
    // Stable by hand (std::stable_sort may allocate): few cameras, so insertion is enough.
    for (size_t i = 1; i < cameras_.size(); ++i) {
        // The strict comparison leaves cameras of equal depth in list order. With A at 1, B at 0
        // and C at 0, B passes A, then C passes A but stops at B, which gives B, C, A.
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    }
    // Without a camera nothing else would clear the target. The clip is widened first, since it
    // may still be the viewport of a camera drawn in an earlier frame.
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
    // The clip is set first so that the clear stays inside this camera's viewport and leaves the
    // pictures of other cameras alone.
    target_.SetClip(camera.PixelViewport());
    target_.Clear(camera.backgroundColor);

    items_.clear();
    meshVertices_.clear();
    meshIndices_.clear();
    auto& list = InstanceList<Drawable>::Enabled();
    const InstanceList<Drawable>::WalkScope scope(list);
    // The count is taken once, so the loop keeps to the entries present at its start even if a
    // shader program enables more drawables.
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        Drawable* drawable = list.At(i);
        if (drawable == nullptr) continue;
        Item item;
        // std::sort promises no order for items that compare equal, so the key carries the list
        // position as well as layer, order and depth.
        item.key.sequence = static_cast<uint32_t>(i);
        item.key.sortingLayer = drawable->sortingLayer;
        item.key.sortingOrder = drawable->sortingOrder;
        bool drawn = false;
        if (drawable->DrawnAs() == Drawable::Kind::Mesh) {
            // The mesh path gets the index, not the drawable, because it must check after the
            // shader call that this slot still holds the same renderer.
            drawn = ProjectMesh(camera, i, item);
        } else if (drawable->DrawnAs() == Drawable::Kind::Quads) {
            drawn = ProjectQuads(camera, *drawable, item);
        } else {
            // Whatever is neither Mesh nor Quads is cast to a SpriteRenderer without a check, so a
            // new kind needs its own branch above this one.
            auto& sprite = static_cast<SpriteRenderer&>(*drawable);
            // Project dereferences the sprite, so the null test has to stay on the left.
            drawn = sprite.sprite.Get() != nullptr && Project(camera, sprite, item);
        }
        if (drawn) items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return DrawsBefore(a.key, b.key); });

    // Upright sprites are drawn as images; the others go to the backend as triangles, in runs of
    // one texture.
    vertices_.clear();
    indices_.clear();
    TextureHandle current;
    for (const Item& item : items_) {
        // Quad lists set this flag too. The batched sprites come earlier in the draw order and
        // must go out first. Pointers into the mesh buffers are formed only here, because the
        // buffers may move while they are still being filled.
        if (item.mesh) {
            Flush(current);
            target_.DrawTriangles(item.texture, {meshVertices_.data() + item.firstVertex, item.vertexCount},
                                  {meshIndices_.data() + item.firstIndex, item.indexCount});
            continue;
        }
        if (item.upright) {
            Flush(current);
            DrawUpright(item);
            continue;
        }
        // The waiting quads belong to the old texture, so they are flushed before it is replaced.
        // For the first item the batch is empty and the flush does nothing.
        if (!(item.texture == current)) {
            Flush(current);
            current = item.texture;
        }
        // Indices count from the start of the batch: the second quad has base 4 and adds 4, 5, 6,
        // 4, 6, 7.
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), std::begin(item.corners), std::end(item.corners));
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + corner);
    }
    // The last run has no later item to push it out.
    Flush(current);
}

// Fills the item with the sprite's four projected corners, texture and depth. On false the item
// may be half filled, and DrawCamera drops it. The caller makes sure that the sprite is not null.
bool Renderer::Project(const Camera& camera, SpriteRenderer& renderer, Item& item) {
    const Sprite& sprite = *renderer.sprite.Get();
    const Transform& transform = renderer.GetTransform();
    // A 64 pixel image at 32 pixels per unit is 2 units wide. With pivot.x at 0.5 its left edge is
    // at -1 and its right edge at 1, so the pivot lies on the object's origin.
    const float width = static_cast<float>(sprite.Width()) / renderer.pixelsPerUnit;
    const float height = static_cast<float>(sprite.Height()) / renderer.pixelsPerUnit;
    const float left = -renderer.pivot.x * width;
    const float bottom = -renderer.pivot.y * height;
    // Corners counter-clockwise from the bottom left; the image's rows run from its top.
    const Vector2 local[4] = {
        {left, bottom}, {left + width, bottom}, {left + width, bottom + height}, {left, bottom + height}};
    float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    float v[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    // Flipping changes the texture coordinates and leaves the corners in place: u goes from 0, 1,
    // 1, 0 to 1, 0, 0, 1. DrawUpright later reads the mirroring back from these values.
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
        // There is no cutting at the near or far plane: one corner out of range drops the whole
        // sprite.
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
    // Tests that the bottom and top edges are level and the sides vertical. A half turn passes,
    // with the corners swapped in both directions. A quarter turn fails, because corners 0 and 1
    // then differ in y, and the sprite is drawn as triangles.
    item.upright = std::abs(c[0].y - c[1].y) < kSlack && std::abs(c[2].y - c[3].y) < kSlack &&
                   std::abs(c[0].x - c[3].x) < kSlack && std::abs(c[1].x - c[2].x) < kSlack;
    // Sorting uses the depth of the object's origin, one value for the whole sprite however its
    // corners tilt.
    item.key.depth = camera.WorldToScreenPoint(transform.Position()).z;
    // An upright picture asks for its size on screen: once steady, it is copied without scaling.
    item.texture = item.upright
                       ? target_.TextureFor(sprite, static_cast<int>(std::lround(std::abs(c[1].x - c[0].x))),
                                            static_cast<int>(std::lround(std::abs(c[0].y - c[3].y))))
                       : target_.TextureFor(sprite);
    return true;
}

// Checks the mesh, runs the shader, checks again that nothing it relies on went away, and only
// then appends to the mesh buffers. Each false return leaves those buffers as they were found.
bool Renderer::ProjectMesh(const Camera& camera, size_t listIndex, Item& item) {
    auto& list = InstanceList<Drawable>::Enabled();
    auto* renderer = static_cast<MeshRenderer*>(list.At(listIndex));
    const MeshHolder* holder = renderer->GetComponent<MeshHolder>();
    const Mesh* mesh = holder != nullptr ? holder->mesh.Get() : nullptr;
    Material* material = renderer->sharedMaterial.Get();
    if (mesh == nullptr || material == nullptr || mesh->triangles.empty()) return false;
    if (const std::string_view fault = mesh->Fault(); !fault.empty()) {
        // This runs for each camera in each frame, so the id of the reported mesh is kept to log
        // it once.
        if (!(renderer->reportedMesh_ == mesh->Id())) {
            renderer->reportedMesh_ = mesh->Id();
            log::Error("The mesh " + log::Quoted(mesh->Name()) + " of the MeshRenderer on " +
                       log::Quoted(renderer->GetSceneObject().Path()) +
                       " is not drawn: " + std::string(fault));
        }
        return false;
    }
    // Forgetting the report once the mesh is sound means that a later fault in the same mesh is
    // logged again.
    renderer->reportedMesh_ = {};

    // The shader: the one call out of drawing.
    const Shader* shader = material->FindShader();
    bool placeholder = shader == nullptr;
    // The program may destroy any of these objects. The handles are taken before the call so that
    // the raw pointers can be checked against them afterwards.
    const Ref<MeshRenderer> rendererRef(renderer);
    const Ref<const Mesh> meshRef(mesh);
    const Ref<Material> materialRef(material);
    // Resizing keeps what an earlier mesh left in the buffer, so a program has to write every
    // vertex.
    shaded_.resize(mesh->vertices.size());
    const ShaderInput input{*material, Engine::Get().Clock().Time(), mesh->vertices, mesh->uvs, mesh->colors};
    const bool custom = shader != nullptr && shader != &Shader::Plain();
    if (custom) {
        try {
            shader->Program()(input, shaded_);
        } catch (...) {
            placeholder = true;
            // The program may have destroyed the renderer before it threw, so the handle is asked
            // before the renderer is touched.
            if (rendererRef.Get() != nullptr && renderer->reportedShader_ != shader) {
                renderer->reportedShader_ = shader;
                ReportGameCodeError(*renderer, "the shader " + log::Quoted(shader->Name()),
                                    std::current_exception());
            }
        }
        // The mesh is skipped for this camera if an object is gone, the list slot no longer holds
        // this renderer, or the vertex count changed. The fault test is repeated because the
        // program may have left the mesh's data inconsistent. The handles come first, since the
        // later tests read through the mesh pointer.
        if (rendererRef.Get() != renderer || meshRef.Get() != mesh || materialRef.Get() != material ||
            list.At(listIndex) != renderer || mesh->vertices.size() != shaded_.size() ||
            !mesh->Fault().empty())
            return false;
    }
    // Runs for the plain shader itself, for an unknown one and after a throw, where it overwrites
    // whatever the failed program had written.
    if (!custom || placeholder) Shader::Plain().Program()(input, shaded_);

    const Transform& transform = renderer->GetTransform();
    const uint32_t first = static_cast<uint32_t>(meshVertices_.size());
    const Color white;
    for (const ShadedVertex& v : shaded_) {
        const Vector3 screen = camera.WorldToScreenPoint(transform.TransformPoint(v.position));
        if (screen.z < camera.nearClipPlane || screen.z > camera.farClipPlane) {
            // Takes back the vertices added so far. The indices are appended only after this loop,
            // so they need no undoing.
            meshVertices_.resize(first);
            return false;
        }
        // The placeholder is drawn in plain white so that neither vertex colours nor the material
        // tint it.
        const Color& c = placeholder ? white : v.color;
        // Our texture coordinates run upwards; the image's rows run from its top.
        meshVertices_.push_back(Vertex2D{screen.x, screen.y, Color::Byte(c.r), Color::Byte(c.g),
                                         Color::Byte(c.b), Color::Byte(c.a), v.uv.x, 1.0f - v.uv.y});
    }
    item.mesh = true;
    item.firstVertex = first;
    item.vertexCount = static_cast<uint32_t>(meshVertices_.size()) - first;
    item.firstIndex = static_cast<uint32_t>(meshIndices_.size());
    item.indexCount = static_cast<uint32_t>(mesh->triangles.size());
    // The triangles are copied unchanged: they count from the mesh's first vertex, and DrawCamera
    // passes a vertex pointer that starts there.
    meshIndices_.insert(meshIndices_.end(), mesh->triangles.begin(), mesh->triangles.end());
    item.key.depth = camera.WorldToScreenPoint(transform.Position()).z;
    const Sprite* texture = material->mainTexture.Get();
    // The placeholder wins over the material's own texture. A material without a main texture gets
    // the default handle.
    item.texture = placeholder          ? target_.TextureFor(noPicture_)
                   : texture != nullptr ? target_.TextureFor(*texture)
                                        : TextureHandle{};
    return true;
}

// Appends all visible quads of one drawable as a single item, which then takes the same drawing
// path as a mesh.
bool Renderer::ProjectQuads(const Camera& camera, Drawable& drawable, Item& item) {
    const Sprite* sprite = drawable.QuadSprite();
    if (sprite == nullptr) return false;
    const std::span<const WorldQuad> quads = drawable.WorldQuads();
    const uint32_t first = static_cast<uint32_t>(meshVertices_.size());
    const uint32_t firstIndex = static_cast<uint32_t>(meshIndices_.size());
    // Corners counter-clockwise from the bottom left; the image's rows run from its top.
    constexpr float kCornerX[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    constexpr float kCornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    constexpr float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    constexpr float kV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
    for (const WorldQuad& quad : quads) {
        // Rotation is in degrees, counter-clockwise around the centre. For a 2 by 2 quad turned by
        // 90, the corner at (1, -1) moves to (1, 1).
        const float cosine = std::cos(quad.rotation * kRadiansPerDegree);
        const float sine = std::sin(quad.rotation * kRadiansPerDegree);
        const uint8_t r = Color::Byte(quad.color.r);
        const uint8_t g = Color::Byte(quad.color.g);
        const uint8_t b = Color::Byte(quad.color.b);
        const uint8_t a = Color::Byte(quad.color.a);
        const size_t start = meshVertices_.size();
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            const float x = kCornerX[i] * quad.width;
            const float y = kCornerY[i] * quad.height;
            const Vector3 corner{quad.center.x + x * cosine - y * sine, quad.center.y + x * sine + y * cosine,
                                 quad.center.z};
            const Vector3 screen = camera.WorldToScreenPoint(corner);
            if (screen.z < camera.nearClipPlane || screen.z > camera.farClipPlane) {
                inside = false;
                break;
            }
            meshVertices_.push_back(Vertex2D{screen.x, screen.y, r, g, b, a, kU[i], kV[i]});
        }
        if (!inside) {
            // Drops only this quad's corners, at most three by now. Its indices have not been
            // added yet.
            meshVertices_.resize(start);
            continue;
        }
        // Counted from the item's first vertex, not from the start of the buffer. If the item
        // starts at 100 and this quad at 108, the base is 8.
        const int base = static_cast<int>(start - first);
        for (const int corner : {0, 1, 2, 0, 2, 3})
            meshIndices_.push_back(base + corner);
    }
    // No quads, or none inside the depth range: nothing was left in either buffer.
    if (meshVertices_.size() == first) return false;
    item.mesh = true;
    item.firstVertex = first;
    item.vertexCount = static_cast<uint32_t>(meshVertices_.size()) - first;
    item.firstIndex = firstIndex;
    item.indexCount = static_cast<uint32_t>(meshIndices_.size()) - firstIndex;
    item.key.depth = camera.WorldToScreenPoint(drawable.GetTransform().Position()).z;
    item.texture = target_.TextureFor(*sprite);
    return true;
}

// Rebuilds a rectangle from the corners. Minimum and absolute difference are needed because a
// negative scale or a half turn reverses the corner order.
void Renderer::DrawUpright(const Item& item) {
    const Vertex2D* c = item.corners;
    const PixelRect place{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::abs(c[1].x - c[0].x),
                          std::abs(c[0].y - c[3].y)};
    // Mirrored when the image runs against the screen: by the flip flags or a negative scale.
    const bool flipX = (c[0].x > c[1].x) != (c[0].u > c[1].u);
    const bool flipY = (c[0].y > c[3].y) != (c[0].v > c[3].v);
    // All four corners carry the same tint, so the first one speaks for the sprite.
    target_.DrawImage(item.texture, place, flipX, flipY, Pixel{c[0].r, c[0].g, c[0].b, c[0].a});
}

// Does nothing but clear when the batch is empty, so callers need not check first.
void Renderer::Flush(TextureHandle texture) {
    if (!indices_.empty()) target_.DrawTriangles(texture, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace platform
