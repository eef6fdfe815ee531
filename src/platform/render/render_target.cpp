#include "platform/render/render_target.h"

#include <SDL.h>
#include <SDL_image.h>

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

}  // namespace

// Everything the backend holds for one target.
struct SdlState {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* placeholder = nullptr;
    std::unordered_map<std::string, std::vector<CachedTexture>> textures;
    std::vector<DynamicEntry> dynamic;

    ~SdlState() {
        for (DynamicEntry& entry : dynamic)
            SDL_DestroyTexture(entry.texture);
        for (auto& [key, sizes] : textures) {
            for (CachedTexture& cached : sizes)
                SDL_DestroyTexture(cached.texture);
        }
        if (placeholder != nullptr) SDL_DestroyTexture(placeholder);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<RenderTarget> RenderTarget::CreateOffscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels: both sides must be at least one pixel";
        return nullptr;
    }
    auto state = std::make_unique<SdlState>();
    state->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFrameFormat);
    if (state->surface == nullptr) {
        error = std::string("cannot make an off-screen frame: ") + SDL_GetError();
        return nullptr;
    }
    state->renderer = SDL_CreateSoftwareRenderer(state->surface);
    if (state->renderer == nullptr) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(state->renderer, SDL_BLENDMODE_NONE);
    state->placeholder = MakePlaceholder(state->renderer);
    state->textures.reserve(64);
    state->dynamic.reserve(64);
    return std::unique_ptr<RenderTarget>(new RenderTarget(std::move(state)));
}

RenderTarget::RenderTarget(std::unique_ptr<SdlState> state) : state_(std::move(state)) {}
RenderTarget::~RenderTarget() = default;

int RenderTarget::Width() const { return state_->surface->w; }
int RenderTarget::Height() const { return state_->surface->h; }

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

TextureHandle RenderTarget::TextureFor(const Sprite& sprite) {
    if (sprite.Broken()) return {state_->placeholder};
    auto found = state_->textures.find(sprite.Key());
    if (found == state_->textures.end())
        found = state_->textures.emplace(sprite.Key(), std::vector<CachedTexture>{}).first;
    for (const CachedTexture& cached : found->second) {
        if (cached.width == sprite.Width() && cached.height == sprite.Height()) return {cached.texture};
    }
    SDL_Texture* texture =
        TextureFromPixels(state_->renderer, sprite.Width(), sprite.Height(), sprite.Pixels().data());
    if (texture == nullptr) texture = state_->placeholder;
    found->second.push_back(CachedTexture{sprite.Width(), sprite.Height(), texture});
    return {texture};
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
}

void RenderTarget::FillRect(const PixelRect& place, Pixel color) {
    SDL_SetRenderDrawBlendMode(state_->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(state_->renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect rect{place.x, place.y, place.width, place.height};
    SDL_RenderFillRectF(state_->renderer, &rect);
    SDL_SetRenderDrawBlendMode(state_->renderer, SDL_BLENDMODE_NONE);
}

void RenderTarget::DrawTriangles(TextureHandle texture, std::span<const Vertex2D> vertices,
                                 std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    SDL_RenderGeometry(state_->renderer, static_cast<SDL_Texture*>(texture.texture),
                       reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

void RenderTarget::DrawImage(TextureHandle handle, const PixelRect& place, bool flipX, bool flipY,
                             Pixel tint) {
    auto* texture = static_cast<SDL_Texture*>(handle.texture);
    const bool tinted = !(tint == Pixel{255, 255, 255, 255});
    if (tinted) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
    }
    const SDL_FRect rect{place.x, place.y, place.width, place.height};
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
    const SDL_Surface* surface = state_->surface;
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
    const auto* row =
        static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof value);
    Pixel pixel;
    SDL_GetRGBA(value, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

bool RenderTarget::SavePng(const std::filesystem::path& file, std::string& error) const {
    if (IMG_SavePNG(state_->surface, file.string().c_str()) != 0) {
        error = std::string("cannot write ") + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool DecodeImageFile(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& pixels,
                     std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return false;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        error = std::string("not a readable image: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = std::string("cannot convert its pixels: ") + SDL_GetError();
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y * width * 4)],
                    source + static_cast<ptrdiff_t>(y) * rgba->pitch, static_cast<size_t>(width) * 4);
    SDL_FreeSurface(rgba);
    if (width <= 0 || height <= 0) {
        error = "an image without pixels";
        return false;
    }
    return true;
}

}  // namespace platform
