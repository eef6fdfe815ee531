#pragma once
// The vertex program of the shader "Custom/WavySprite", registered under that name when the
// library loads. It reads the material's settings:
//   "_WaveDirection"  0: the wave runs up the picture and sways it sideways; 1: it runs across the
//                     picture and lifts it up and down
//   "_StaticSide"     the edge that holds still (1 top, 2 right, 3 bottom, 4 left, 0 none): a
//                     vertex moves in proportion to its distance from that edge, in texture space
//   "_WaveFrequency"  radians of phase per unit of texture coordinate along the wave
//   "_WaveForce"      the largest displacement, in local units
//   "_WaveSpeed"      radians of phase per second of game time
// and draws "_MainTex" times "_Color" (times the vertex colours, white when there are none). A
// setting that is not a finite number counts as 0, so no vertex ever leaves the finite numbers.

#include <span>
#include <string_view>

#include "platform/render/shader.h"

namespace WavyShader {

inline constexpr std::string_view kName = "Custom/WavySprite";
inline constexpr std::string_view kWaveDirection = "_WaveDirection";
inline constexpr std::string_view kStaticSide = "_StaticSide";
inline constexpr std::string_view kWaveFrequency = "_WaveFrequency";
inline constexpr std::string_view kWaveForce = "_WaveForce";
inline constexpr std::string_view kWaveSpeed = "_WaveSpeed";

void Program(const platform::ShaderInput& input, std::span<platform::ShadedVertex> out);

}  // namespace WavyShader
