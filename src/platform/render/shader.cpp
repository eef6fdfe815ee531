/*
 * Keeps the list of shaders and the plain vertex program. Register refuses bad or repeated names
 * by asking Find, which walks the list in order. The list is made on first use with the plain
 * shader already in it, so that name is taken from the start.
 */
#include "platform/render/shader.h"

#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/material.h"

namespace platform {
namespace {

void PlainProgram(const ShaderInput& input, std::span<ShadedVertex> out) {
    const Color tint = input.material.color;
    for (size_t i = 0; i < out.size(); ++i) {
        const Color c = input.colors.empty() ? Color{} : input.colors[i];
        out[i].position = input.vertices[i];
        out[i].uv = input.uvs.empty() ? Vector2{} : input.uvs[i];
        out[i].color = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
}

// Shaders keep their address for the program's life: materials hold on to the one they found.
std::vector<std::unique_ptr<Shader>>& Registry() {
    // Built on the first call, so static initialisers in other files can register in any order. It
    // is never deleted, which keeps shader addresses valid even during shutdown.
    static auto* shaders = [] {
        auto* list = new std::vector<std::unique_ptr<Shader>>;
        list->push_back(std::make_unique<Shader>(Shader::kPlainName, &PlainProgram));
        return list;
    }();
    return *shaders;
}

}  // namespace

bool Shader::Register(std::string_view name, VertexProgram program) {
    if (name.empty() || program == nullptr || Find(name) != nullptr) {
        log::Error("The shader " + log::Quoted(name) + " is not registered: " +
                   (name.empty()         ? "it has no name"
                    : program == nullptr ? "it has no vertex program"
                                         : "that name is taken"));
        return false;
    }
    Registry().push_back(std::make_unique<Shader>(name, program));
    return true;
}

const Shader* Shader::Find(std::string_view name) {
    for (const auto& shader : Registry()) {
        if (shader->name_ == name) return shader.get();
    }
    return nullptr;
}

// The plain shader stays in front because entries are only added at the end and none is removed.
const Shader& Shader::Plain() { return *Registry().front(); }

size_t Shader::RegisteredCount() { return Registry().size(); }

}  // namespace platform
