#pragma once
// `Shader`: a vertex program of ours, run on the CPU, found by name. Materials name the shader
// they are drawn with (material.h); the renderer runs its program on every mesh drawn with such a
// material, each frame, and draws what it wrote.
//
// A program receives the material, the game clock's time and the mesh's vertices, and writes one
// vertex to draw for each of them (same order, same count: the mesh's triangles index them) into
// `out`, which the renderer sizes and keeps, so a program allocates nothing. Positions stay in
// the object's local space: the renderer moves them by the object's transform and projects them
// through the camera. Texture coordinates are 0..1 with v upwards; colours multiply the
// material's main texture.
//
// A program only reads its input and writes `out`: it is called while the world is drawn and
// must not change the world. One that throws is logged (renderer.h) and the mesh is drawn as the
// placeholder.
//
// Shaders are registered once, by name, and live as long as the program; registration is meant
// for static initialisers (or a test's setup) and never happens per frame:
//
//   const bool registered = platform::Shader::Register("Custom/Wobble", &Wobble);

#include <span>
#include <string>
#include <string_view>

#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace platform {

class Material;

struct ShaderInput {
    const Material& material;
    float time = 0.0f;                  // the game clock, seconds
    std::span<const Vector3> vertices;  // the mesh's, one per output vertex
    std::span<const Vector2> uvs;       // empty, or one per vertex
    std::span<const Color> colors;      // empty (white), or one per vertex
};

struct ShadedVertex {
    Vector3 position;  // local space
    Vector2 uv;
    Color color;
};

using VertexProgram = void (*)(const ShaderInput& input, std::span<ShadedVertex> out);

class Shader {
  public:
    // The built-in shader: vertices where the mesh has them, its colours (white without) times
    // the material's colour over the material's main texture. What a material draws with unless
    // it names another.
    static constexpr std::string_view kPlainName = "Builtin/Plain";

    // Adds a shader; false (and a log line) when the name is empty or taken, or there is no program.
    static bool Register(std::string_view name, VertexProgram program);
    // The shader of that name, or nullptr.
    static const Shader* Find(std::string_view name);
    static const Shader& Plain();
    // How many shaders are registered; it only grows, so a name that found nothing may be looked
    // up again once it changed.
    static size_t RegisteredCount();

    const std::string& Name() const { return name_; }
    VertexProgram Program() const { return program_; }

    Shader(std::string_view name, VertexProgram program) : name_(name), program_(program) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

  private:
    std::string name_;
    VertexProgram program_;
};

}  // namespace platform
