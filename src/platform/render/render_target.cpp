#include "platform/render/render_target.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <unordered_map>

#include "platform/render/sprite.h"

namespace platform {

// Our vertices are handed to SDL as they are.
static_assert(sizeof(Vertex2D) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex2D, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex2D, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

constexpr int kCheckerCell = 8;

struct CachedTexture {
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;
    uint64_t madeInFrame = 0;
};

// The frame's pixel format, and its textures': the one SDL's software blitters are fastest with.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Texture* TextureFromPixels(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, kFrameFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    std::vector<uint8_t> converted(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels, width * 4, kFrameFormat,
                      converted.data(), width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Magenta and white squares: loud enough that a missing image is seen at once.
SDL_Texture* MakePlaceholder(SDL_Renderer* renderer) {
    const int size = Sprite::kBrokenSize;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    }
    SDL_Texture* texture = TextureFromPixels(renderer, size, size, pixels.data());
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

struct DynamicEntry {
    uint64_t owner = 0;
    uint32_t revision = 0;
    int idleFrames = 0;
    SDL_Texture* texture = nullptr;
};

// A size some image was asked for at, and once it is steady the image resampled to it.
struct ResampledEntry {
    SDL_Texture* source = nullptr;  // the image's own texture, which names it in this target
    int width = 0;
    int height = 0;
    uint64_t lastFrame = 0;  // the frame it was last asked for in
    int streak = 0;          // frames in a row it was asked for
    bool failed = false;     // making the texture failed; not tried again
    SDL_Texture* texture = nullptr;
};

// Sizes followed at once; past them, a new size is drawn by scaling.
constexpr size_t kResampledSizes = 128;

// One axis of an area-weighted resample of `from` cells onto `to`: every overlap of a target
// cell with a source cell, in order of both, weighted so that one target cell's weights add up to 1.
struct Overlap {
    int target = 0;
    int source = 0;
    float weight = 0.0f;
};

std::vector<Overlap> Overlaps(int from, int to) {
    std::vector<Overlap> overlaps;
    overlaps.reserve(static_cast<size_t>(from + to));
    const float step = static_cast<float>(from) / static_cast<float>(to);
    for (int t = 0; t < to; ++t) {
        const float start = static_cast<float>(t) * step;
        const float end = start + step;
        for (int s = static_cast<int>(start); s < from && static_cast<float>(s) < end; ++s) {
            const float weight =
                std::min(end, static_cast<float>(s + 1)) - std::max(start, static_cast<float>(s));
            if (weight > 0.0f) overlaps.push_back({t, s, weight / step});
        }
    }
    return overlaps;
}

// The picture (RGBA rows) resampled to `width` x `height`, each target pixel the average of the
// area it covers, with alpha premultiplied so that clear pixels lend no colour to the edges.
// Made once per picture and size, never per frame: the buffers are the resample's own.
std::vector<uint8_t> Resample(const uint8_t* rgba, int w, int h, int width, int height) {
    const std::vector<Overlap> across = Overlaps(w, width);
    const std::vector<Overlap> down = Overlaps(h, height);
    std::vector<float> source(static_cast<size_t>(w) * 4);
    std::vector<float> row(static_cast<size_t>(width) * 4);
    std::vector<float> sums(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f);
    size_t next = 0;  // the first overlap of `down` not added yet
    for (int y = 0; y < h; ++y) {
        // The source row, premultiplied, then resampled across.
        const uint8_t* p = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            const float alpha = p[3] / 255.0f;
            float* q = &source[static_cast<size_t>(x) * 4];
            q[0] = p[0] * alpha;
            q[1] = p[1] * alpha;
            q[2] = p[2] * alpha;
            q[3] = p[3];
        }
        std::fill(row.begin(), row.end(), 0.0f);
        for (const Overlap& o : across) {
            const float* q = &source[static_cast<size_t>(o.source) * 4];
            float* r = &row[static_cast<size_t>(o.target) * 4];
            for (int c = 0; c < 4; ++c)
                r[c] += q[c] * o.weight;
        }
        // Added into every target row it overlaps.
        while (next < down.size() && down[next].source < y)
            ++next;
        for (size_t i = next; i < down.size() && down[i].source == y; ++i) {
            float* out = &sums[static_cast<size_t>(down[i].target) * static_cast<size_t>(width) * 4];
            const float weight = down[i].weight;
            for (size_t k = 0; k < row.size(); ++k)
                out[k] += row[k] * weight;
        }
    }
    std::vector<uint8_t> out(sums.size());
    for (size_t i = 0; i < sums.size(); i += 4) {
        const float alpha = sums[i + 3];
        for (int c = 0; c < 3; ++c)
            out[i + c] = alpha > 0.0f
                             ? static_cast<uint8_t>(std::min(255.0f, sums[i + c] * 255.0f / alpha + 0.5f))
                             : 0;
        out[i + 3] = static_cast<uint8_t>(std::min(255.0f, alpha + 0.5f));
    }
    return out;
}

}  // namespace

// Everything the backend holds for one target. The software renderer is made once, on a surface
// of one pixel that nothing draws into, and draws into `frame`, a texture it renders to: a new
// size is a new frame texture under the same renderer, so every texture it made stays valid.
struct SdlState {
    SDL_Surface* anchor = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    int width = 0;
    int height = 0;
    SDL_Texture* placeholder = nullptr;
    std::unordered_map<std::string, std::vector<CachedTexture>> textures;
    std::vector<DynamicEntry> dynamic;
    std::vector<ResampledEntry> resampled;
    uint64_t frames = 0;  // ended so far

    ~SdlState() {
        for (DynamicEntry& entry : dynamic)
            SDL_DestroyTexture(entry.texture);
        for (ResampledEntry& entry : resampled) {
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
        }
        for (auto& [key, sizes] : textures) {
            for (CachedTexture& cached : sizes)
                SDL_DestroyTexture(cached.texture);
        }
        if (placeholder != nullptr) SDL_DestroyTexture(placeholder);
        if (frame != nullptr) SDL_DestroyTexture(frame);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (anchor != nullptr) SDL_FreeSurface(anchor);
    }

    // Draws into a new frame of `w` x `h` pixels from now on; the old one goes.
    bool MakeFrame(int w, int h, std::string& error) {
        SDL_Texture* made = SDL_CreateTexture(renderer, kFrameFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (made == nullptr || SDL_SetRenderTarget(renderer, made) != 0) {
            error = "cannot make a frame of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels: " + SDL_GetError();
            if (made != nullptr) SDL_DestroyTexture(made);
            if (frame != nullptr) SDL_SetRenderTarget(renderer, frame);
            return false;
        }
        if (frame != nullptr) SDL_DestroyTexture(frame);
        frame = made;
        width = w;
        height = h;
        return true;
    }
};

namespace {

bool CheckSize(int width, int height, std::string& error) {
    if (width > 0 && height > 0) return true;
    error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels: both sides must be at least one pixel";
    return false;
}

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::CreateOffscreen(int width, int height, std::string& error) {
    if (!CheckSize(width, height, error)) return nullptr;
    auto state = std::make_unique<SdlState>();
    state->anchor = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kFrameFormat);
    if (state->anchor == nullptr) {
        error = std::string("cannot make an off-screen frame: ") + SDL_GetError();
        return nullptr;
    }
    state->renderer = SDL_CreateSoftwareRenderer(state->anchor);
    if (state->renderer == nullptr) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!state->MakeFrame(width, height, error)) return nullptr;
    SDL_SetRenderDrawBlendMode(state->renderer, SDL_BLENDMODE_NONE);
    state->placeholder = MakePlaceholder(state->renderer);
    state->textures.reserve(64);
    state->dynamic.reserve(64);
    state->resampled.reserve(kResampledSizes);
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(state)));
}

RenderTarget::RenderTarget(std::unique_ptr<SdlState> state) : state_(std::move(state)) {}
RenderTarget::~RenderTarget() = default;

int RenderTarget::Width() const { return state_->width; }
int RenderTarget::Height() const { return state_->height; }

bool RenderTarget::Resize(int width, int height, std::string& error) {
    if (!CheckSize(width, height, error)) return false;
    if (width == state_->width && height == state_->height) return true;
    // A new target starts with the whole frame as its viewport and no clip.
    return state_->MakeFrame(width, height, error);
}

uint32_t RenderTarget::SdlPixelFormat() { return kFrameFormat; }

bool RenderTarget::ReadPixels(void* pixels, int pitch) const {
    return SDL_RenderReadPixels(state_->renderer, nullptr, kFrameFormat, pixels, pitch) == 0;
}

void RenderTarget::SetClip(const PixelRect& clip) {
    const SDL_Rect rect{static_cast<int>(clip.x + 0.5f), static_cast<int>(clip.y + 0.5f),
                        static_cast<int>(clip.width + 0.5f), static_cast<int>(clip.height + 0.5f)};
    if (rect.x <= 0 && rect.y <= 0 && rect.w >= Width() && rect.h >= Height()) {
        SDL_RenderSetClipRect(state_->renderer, nullptr);
    } else {
        SDL_RenderSetClipRect(state_->renderer, &rect);
    }
}

void RenderTarget::Clear(Color color) {
    SDL_SetRenderDrawColor(state_->renderer, Color::Byte(color.r), Color::Byte(color.g), Color::Byte(color.b),
                           Color::Byte(color.a));
    // Clearing ignores the clip rectangle; filling it honours it.
    SDL_RenderFillRect(state_->renderer, nullptr);
}

namespace {

// The texture of a sprite that is not broken, made on first use.
const CachedTexture& OwnTexture(SdlState& state, const Sprite& sprite) {
    auto found = state.textures.find(sprite.Key());
    if (found == state.textures.end())
        found = state.textures.emplace(sprite.Key(), std::vector<CachedTexture>{}).first;
    for (const CachedTexture& cached : found->second) {
        if (cached.width == sprite.Width() && cached.height == sprite.Height()) return cached;
    }
    SDL_Texture* texture =
        TextureFromPixels(state.renderer, sprite.Width(), sprite.Height(), sprite.Pixels().data());
    if (texture == nullptr) texture = state.placeholder;
    return found->second.emplace_back(CachedTexture{sprite.Width(), sprite.Height(), texture, state.frames});
}

}  // namespace

TextureHandle RenderTarget::TextureFor(const Sprite& sprite) {
    if (sprite.Broken()) return {state_->placeholder};
    return {OwnTexture(*state_, sprite).texture};
}

TextureHandle RenderTarget::TextureFor(const Sprite& sprite, int width, int height) {
    if (sprite.Broken()) return {state_->placeholder};
    const CachedTexture& own = OwnTexture(*state_, sprite);
    if (width <= 0 || height <= 0 || (width == sprite.Width() && height == sprite.Height()))
        return {own.texture};
    SDL_Texture* source = own.texture;
    const bool firstDrawn = own.madeInFrame == state_->frames;
    std::vector<ResampledEntry>& sizes = state_->resampled;
    ResampledEntry* entry = nullptr;
    for (ResampledEntry& candidate : sizes) {
        if (candidate.source == source && candidate.width == width && candidate.height == height) {
            entry = &candidate;
            break;
        }
    }
    const uint64_t frame = state_->frames;
    if (entry == nullptr) {
        if (sizes.size() == kResampledSizes) return {source};
        sizes.push_back(ResampledEntry{source, width, height, frame, 1, false, nullptr});
        entry = &sizes.back();
    } else if (entry->lastFrame != frame) {
        entry->streak = entry->lastFrame + 1 == frame ? entry->streak + 1 : 1;
        entry->lastFrame = frame;
    }
    if (entry->texture == nullptr && !entry->failed && (firstDrawn || entry->streak >= kSteadyFrames)) {
        const std::vector<uint8_t> pixels =
            Resample(sprite.Pixels().data(), sprite.Width(), sprite.Height(), width, height);
        entry->texture = TextureFromPixels(state_->renderer, width, height, pixels.data());
        entry->failed = entry->texture == nullptr;
    }
    return {entry->texture != nullptr ? entry->texture : source};
}

size_t RenderTarget::ResampledTextureCount() const {
    size_t count = 0;
    for (const ResampledEntry& entry : state_->resampled)
        count += entry.texture != nullptr ? 1 : 0;
    return count;
}

TextureHandle RenderTarget::DynamicTexture(uint64_t owner, uint32_t revision, int width, int height,
                                           std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return {state_->placeholder};
    DynamicEntry* entry = nullptr;
    for (DynamicEntry& candidate : state_->dynamic) {
        if (candidate.owner == owner) {
            entry = &candidate;
            break;
        }
    }
    if (entry != nullptr && entry->revision == revision && entry->texture != nullptr) {
        entry->idleFrames = 0;
        return {entry->texture};
    }
    SDL_Texture* texture = TextureFromPixels(state_->renderer, width, height, rgba.data());
    if (entry == nullptr) {
        state_->dynamic.push_back(DynamicEntry{owner, revision, 0, nullptr});
        entry = &state_->dynamic.back();
    }
    if (entry->texture != nullptr) SDL_DestroyTexture(entry->texture);
    entry->revision = revision;
    entry->idleFrames = 0;
    entry->texture = texture;
    return {texture != nullptr ? texture : state_->placeholder};
}

size_t RenderTarget::DynamicTextureCount() const { return state_->dynamic.size(); }

void RenderTarget::EndFrame() {
    std::vector<DynamicEntry>& dynamic = state_->dynamic;
    size_t kept = 0;
    for (DynamicEntry& entry : dynamic) {
        if (++entry.idleFrames > kDynamicTextureFrames) {
            SDL_DestroyTexture(entry.texture);
            continue;
        }
        dynamic[kept++] = entry;
    }
    dynamic.resize(kept);

    // Sizes not asked for in the frame that ends lose their streak; their textures go in time.
    const uint64_t ended = state_->frames++;
    std::vector<ResampledEntry>& sizes = state_->resampled;
    kept = 0;
    for (ResampledEntry& entry : sizes) {
        const uint64_t idle = ended - entry.lastFrame;
        const bool keep = entry.texture != nullptr ? idle < kDynamicTextureFrames : idle == 0;
        if (!keep) {
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
            continue;
        }
        sizes[kept++] = entry;
    }
    sizes.resize(kept);
}

void RenderTarget::FillRect(const PixelRect& place, Pixel color) {
    SDL_SetRenderDrawBlendMode(state_->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(state_->renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{place.x, place.y, place.width, place.height};
    SDL_RenderFillRectF(state_->renderer, &rect);
    SDL_SetRenderDrawBlendMode(state_->renderer, SDL_BLENDMODE_NONE);
}

namespace {

// Whether two triangles (three indices each) share an edge without being the halves of an upright
// rectangle cut along its diagonal: the pairs that SDL's software renderer takes for such a
// rectangle although they are none.
bool MistakenForARectangle(std::span<const Vertex2D> vertices, const int* a, const int* b) {
    const auto same = [](const Vertex2D& p, const Vertex2D& q) { return p.x == q.x && p.y == q.y; };
    const Vertex2D* shared[2] = {};
    const Vertex2D* alone = nullptr;  // the corner of `a` off the shared edge
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Vertex2D& p = vertices[static_cast<size_t>(a[i])];
        bool found = false;
        for (int j = 0; j < 3; ++j)
            found = found || same(p, vertices[static_cast<size_t>(b[j])]);
        if (!found) {
            alone = &p;
        } else if (count < 2) {
            shared[count++] = &p;
        }
    }
    if (count < 2 || alone == nullptr) return false;
    const Vertex2D* other = nullptr;  // the corner of `b` off the shared edge
    for (int j = 0; j < 3; ++j) {
        const Vertex2D& q = vertices[static_cast<size_t>(b[j])];
        if (!same(q, *shared[0]) && !same(q, *shared[1])) other = &q;
    }
    if (other == nullptr) return true;
    const Vertex2D& s = *shared[0];
    const Vertex2D& t = *shared[1];
    const bool diagonal = s.x != t.x && s.y != t.y;
    const auto at = [](const Vertex2D& p, float x, float y) { return p.x == x && p.y == y; };
    const bool rectangle = diagonal && ((at(*alone, s.x, t.y) && at(*other, t.x, s.y)) ||
                                        (at(*alone, t.x, s.y) && at(*other, s.x, t.y)));
    return !rectangle;
}

}  // namespace

void RenderTarget::DrawTriangles(TextureHandle texture, std::span<const Vertex2D> vertices,
                                 std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    // SDL's software renderer takes two triangles in a row that share an edge for the halves of
    // an upright rectangle, and for some that are not (neighbouring cells of a grid whose shared
    // edge is upright) draws part of them wrong or not at all. So such neighbours go in separate
    // calls (it draws one triangle at a time anyway); true rectangles stay together, drawn as a
    // copy.
    const auto* sdlVertices = reinterpret_cast<const SDL_Vertex*>(vertices.data());
    const int vertexCount = static_cast<int>(vertices.size());
    auto* sdlTexture = static_cast<SDL_Texture*>(texture.texture);
    const size_t count = indices.size() - indices.size() % 3;
    size_t start = 0;
    for (size_t next = 3; next < count; next += 3) {
        const int* previous = indices.data() + next - 3;
        const int* current = indices.data() + next;
        bool inside = true;
        for (int i = 0; i < 3; ++i)
            inside = inside && previous[i] >= 0 && previous[i] < vertexCount && current[i] >= 0 &&
                     current[i] < vertexCount;
        if (!inside || !MistakenForARectangle(vertices, previous, current)) continue;
        SDL_RenderGeometry(state_->renderer, sdlTexture, sdlVertices, vertexCount, indices.data() + start,
                           static_cast<int>(next - start));
        start = next;
    }
    SDL_RenderGeometry(state_->renderer, sdlTexture, sdlVertices, vertexCount, indices.data() + start,
                       static_cast<int>(indices.size() - start));
}

void RenderTarget::DrawImage(TextureHandle handle, const PixelRect& place, bool flipX, bool flipY,
                             Pixel tint) {
    auto* texture = static_cast<SDL_Texture*>(handle.texture);
    SDL_FRect rect{place.x, place.y, place.width, place.height};
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0 &&
        std::abs(place.width - static_cast<float>(width)) < 0.5f &&
        std::abs(place.height - static_cast<float>(height)) < 0.5f) {
        // Whole pixels, as the backend takes the corner anyway.
        rect = {static_cast<float>(static_cast<int>(place.x)), static_cast<float>(static_cast<int>(place.y)),
                static_cast<float>(width), static_cast<float>(height)};
    }
    const bool tinted = !(tint == Pixel{255, 255, 255, 255});
    if (tinted) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
    }
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(state_->renderer, texture, nullptr, &rect, 0.0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    if (tinted) {
        // Textures are shared: the next user starts untinted.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
}

Pixel RenderTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
    // Read as R, G, B, A bytes, whatever the frame's own layout.
    Pixel pixel;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(state_->renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return pixel;
}

bool RenderTarget::SavePng(const std::filesystem::path& file, std::string& error) const {
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, Width(), Height(), 32, kFrameFormat);
    if (copy == nullptr) {
        error = std::string("cannot copy the frame to write ") + file.string() + ": " + SDL_GetError();
        return false;
    }
    bool saved = ReadPixels(copy->pixels, copy->pitch);
    if (!saved) {
        error = std::string("cannot read the frame to write ") + file.string() + ": " + SDL_GetError();
    } else if (IMG_SavePNG(copy, file.string().c_str()) != 0) {
        error = std::string("cannot write ") + file.string() + ": " + IMG_GetError();
        saved = false;
    }
    SDL_FreeSurface(copy);
    return saved;
}

}  // namespace platform
