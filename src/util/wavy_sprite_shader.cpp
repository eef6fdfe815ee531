/*
 * Moves each vertex along a sine wave and multiplies its colour by the material's tint. Program
 * reads the settings once per call through Setting, then scales the wave for each vertex by
 * Freedom. Nothing is kept between calls, so the motion comes from the time in the input.
 */
#include "util/wavy_sprite_shader.h"

#include <cmath>

#include "platform/render/material.h"

namespace WavyShader {
namespace {

float Setting(const platform::Material& material, std::string_view name) {
    const float value = material.GetFloat(name, 0.0f);
    // Program rounds two settings with std::lround, whose result for NaN or infinity is
    // unspecified.
    return std::isfinite(value) ? value : 0.0f;
}

// How free a vertex is to move: 0 on the still edge, 1 on the opposite one (1 everywhere with
// no still edge).
float Freedom(int staticSide, platform::Vector2 uv) {
    // The numbers start at 1 for the top edge, unlike WavySprite::objSides, where top is 0 and 4
    // is no edge.
    switch (staticSide) {
        case 1:
            return 1.0f - uv.y;
        case 2:
            return 1.0f - uv.x;
        case 3:
            return uv.y;
        case 4:
            return uv.x;
        default:
            return 1.0f;
    }
}

[[maybe_unused]] const bool registered = platform::Shader::Register(kName, &Program);

}  // namespace

void Program(const platform::ShaderInput& input, std::span<platform::ShadedVertex> out) {
    const platform::Material& material = input.material;
    const bool across = std::lround(Setting(material, kWaveDirection)) == 1;
    const int staticSide = static_cast<int>(std::lround(Setting(material, kStaticSide)));
    const float frequency = Setting(material, kWaveFrequency);
    const float force = Setting(material, kWaveForce);
    const float phase = Setting(material, kWaveSpeed) * (std::isfinite(input.time) ? input.time : 0.0f);
    const platform::Color tint = material.color;
    for (size_t i = 0; i < out.size(); ++i) {
        // Arrays that are not empty need an entry for every output vertex, as i indexes them
        // unchecked.
        const platform::Vector2 uv = input.uvs.empty() ? platform::Vector2{} : input.uvs[i];
        const float along = across ? uv.x : uv.y;
        // With force 0.03, frequency 10, phase 0 and the bottom edge still, a vertex at uv.y = 1
        // moves by 0.03 * 1 * sin(10), about -0.016.
        const float offset = force * Freedom(staticSide, uv) * std::sin(frequency * along - phase);
        platform::Vector3 position = input.vertices[i];
        if (across) {
            position.y += offset;
        } else {
            position.x += offset;
        }
        const platform::Color c = input.colors.empty() ? platform::Color{} : input.colors[i];
        out[i].position = position;
        out[i].uv = uv;
        out[i].color = platform::Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
}

}  // namespace WavyShader
