#include "platform/render/sprite.h"

#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/render/render_target.h"

namespace platform {
namespace {

std::unique_ptr<Object> LoadResource(const std::filesystem::path& file, std::string_view resourcePath,
                                     std::string&) {
    return Sprite::FromFile(file, std::string(resourcePath));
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
    std::string error;
    if (!DecodeImageFile(file, sprite->width_, sprite->height_, sprite->pixels_, error)) {
        sprite->width_ = kBrokenSize;
        sprite->height_ = kBrokenSize;
        sprite->pixels_.clear();
        log::Error("Sprite image " + log::Quoted(file.string()) + " cannot be read (" + error +
                   "); it is drawn as a placeholder");
    }
    return sprite;
}

}  // namespace platform
