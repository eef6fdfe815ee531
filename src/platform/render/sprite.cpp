/*
 * Turns .png and .svg resources into sprites in two stages: FromFile notes the path and the size
 * the file declares, and Decode makes the pixels later, at most once. A picture that cannot be
 * read still gives a sprite, with a fallback size and no pixels, except during a content check,
 * when LoadResource fails instead.
 */
#include "platform/render/sprite.h"

#include <string_view>

#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/render/image_decode.h"

namespace platform {
namespace {

std::unique_ptr<Object> LoadResource(const std::filesystem::path& file, std::string_view resourcePath,
                                     std::string& error) {
    std::unique_ptr<Sprite> sprite = Sprite::FromFile(file, std::string(resourcePath));
    if (CheckingContent() && !sprite->Decode()) {
        error = sprite->Fault();
        return nullptr;
    }
    return sprite;
}

const bool registeredLoaders = [] {
    Resources::AddLoader(".png", &LoadResource);
    Resources::AddLoader(".svg", &LoadResource);
    return true;
}();

}  // namespace

std::unique_ptr<Sprite> Sprite::FromFile(const std::filesystem::path& file, std::string key) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetName(file.stem().string());
    sprite->key_ = std::move(key);
    sprite->file_ = file;
    sprite->decoded_ = false;
    // Without a declared size the file is decoded now, so the sprite leaves here with either its
    // real size or kBrokenSize.
    if (!ReadDeclaredImageSize(file, sprite->width_, sprite->height_)) sprite->Decode();
    return sprite;
}

bool Sprite::Decode() const {
    // Empty pixels record an earlier failure, so a broken file is neither retried nor logged
    // again.
    if (decoded_) return !pixels_.empty();
    decoded_ = true;
    // The file is checked again as it is now, and its pixels are paid for before they are made.
    PictureFile picture;
    if (!picture.Open(file_, fault_) || !reservation_.Take(picture.DecodedBytes(), fault_) ||
        !picture.Decode(pixels_, fault_)) {
        width_ = kBrokenSize;
        height_ = kBrokenSize;
        pixels_.clear();
        pixels_.shrink_to_fit();
        // Take may have succeeded before Decode failed, and no pixels remain to account for.
        reservation_.Reset();
        log::Error("Sprite image " + log::Quoted(file_.string()) + " cannot be read (" + fault_ +
                   "); it is drawn as a placeholder");
        return false;
    }
    // The file may have changed since FromFile, so the decoded size replaces the declared one.
    width_ = picture.Width();
    height_ = picture.Height();
    return true;
}

}  // namespace platform
