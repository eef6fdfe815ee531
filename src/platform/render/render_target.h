#pragma once
// `RenderTarget`: the frame that drawing goes into, and the only door to the drawing backend
// (SDL2 and SDL2_image; no other file of the engine includes their headers but image_decode.cpp,
// which reads picture files).
//
// A target is a software renderer drawing into a frame in memory, which needs no display
// (headless runs, tests, screenshots). A window shows the same frame each frame (it reads it with
// ReadPixels); everything that draws does so through this interface and does not know whether a
// window shows it.
//
// Textures are made once per image and size and shared by every sprite that names the same image
// (keyed by the sprite's resource path and its size), and live as long as the target: a resized
// frame keeps them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/image_decode.h"

namespace platform {

class Sprite;
struct SdlState;

// One corner of a triangle: a screen position in pixels, a tint and a texture coordinate (0..1).
struct Vertex2D {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    float u = 0.0f;
    float v = 0.0f;
};

// A texture of a target; valid while the target lives.
struct TextureHandle {
    void* texture = nullptr;
    bool operator==(const TextureHandle&) const = default;
};

struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Pixel&) const = default;
};

class RenderTarget {
  public:
    // An off-screen frame of `width` x `height` pixels, or nullptr with a one-line `error`.
    static std::unique_ptr<RenderTarget> CreateOffscreen(int width, int height, std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const;
    int Height() const;
    // A frame of the new size from now on (a window that changed size); what was drawn is gone,
    // textures and handles stay valid. False with a one-line `error`, the frame unchanged.
    bool Resize(int width, int height, std::string& error);

    // Limits drawing (Clear included) to a rectangle; the whole frame when it covers it.
    void SetClip(const PixelRect& clip);
    // Fills the clip rectangle with `color`.
    void Clear(Color color);
    // The sprite's texture, made on first use; a broken sprite's is the placeholder checker.
    TextureHandle TextureFor(const Sprite& sprite);
    // The sprite's picture to draw at `width` x `height` pixels. Scaling an image at every draw
    // costs several times a plain copy, so this is a texture of the picture resampled to that
    // size (averaging the pixels each covers), made once: at once for the sizes asked for in the
    // frame the picture is first drawn in, so a scene that stands still looks the same from its
    // first frame; for a later size once it was asked for in kSteadyFrames frames in a row
    // (frames counted by EndFrame). Until then, and for sizes that change from frame to frame (a
    // sprite growing), it is the sprite's own texture, and making none allocates nothing. A
    // resampled texture that no frame asked for during kDynamicTextureFrames frames is freed.
    static constexpr int kSteadyFrames = 10;
    TextureHandle TextureFor(const Sprite& sprite, int width, int height);
    size_t ResampledTextureCount() const;
    // An upright image: the texture stretched over `place`, mirrored as asked, multiplied by
    // `tint`. The same pixels as two triangles over the rectangle, at a fraction of their cost.
    // A place within half a pixel of the texture's own size is drawn at that size on whole
    // pixels, a copy without scaling.
    void DrawImage(TextureHandle texture, const PixelRect& place, bool flipX, bool flipY, Pixel tint);
    // A rectangle filled with `color`, blended over what is there (clip honoured).
    void FillRect(const PixelRect& place, Pixel color);
    // Triangles of one texture: every three indices name a triangle's corners in `vertices`.
    void DrawTriangles(TextureHandle texture, std::span<const Vertex2D> vertices,
                       std::span<const int> indices);

    // Pictures made while the game runs (rendered texts, raw images): one texture per `owner`
    // (any stable number, such as an object's instance id), remade only when `revision` changes.
    // `rgba` holds rows from the top, four bytes per pixel in R, G, B, A order. A texture that no
    // frame asked for during kDynamicTextureFrames frames (counted by EndFrame) is freed, so an
    // owner that goes away needs to say nothing. An empty or mis-sized picture answers the
    // placeholder.
    static constexpr int kDynamicTextureFrames = 120;
    TextureHandle DynamicTexture(uint64_t owner, uint32_t revision, int width, int height,
                                 std::span<const uint8_t> rgba);
    size_t DynamicTextureCount() const;
    // Ends one frame of drawing: ages the dynamic textures and frees those left unused. Called
    // once per frame, after all drawing, by whoever runs the frames (the app's loop; tests that
    // count frames by hand); drawing passes do not call it.
    void EndFrame();

    // The frame as drawn so far.
    Pixel PixelAt(int x, int y) const;
    // Copies the frame into `pixels`: Height() rows from the top, `pitch` bytes apart, each pixel
    // one 32-bit word in SDL's layout SdlPixelFormat() (for a backend that shows the frame).
    // Allocates nothing; false when the copy failed.
    bool ReadPixels(void* pixels, int pitch) const;
    static uint32_t SdlPixelFormat();
    // Writes the frame as a PNG file; false with a one-line `error`.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

  private:
    explicit RenderTarget(std::unique_ptr<SdlState> state);
    std::unique_ptr<SdlState> state_;
};

// Reads a PNG file into RGBA rows (tests compare frames with it); false with a one-line `error`.
inline bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& pixels,
                    std::string& error) {
    return DecodeImageFile(file, width, height, pixels, error);
}

}  // namespace platform
