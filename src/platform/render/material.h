#pragma once
// `Material`: how a mesh is drawn: the shader that moves and colours its vertices (found by name,
// shader.h), the main texture and colour it is drawn with, and named values for the shader to
// read. Made by code (its maker owns it) or authored as a data asset ("Material"):
//
//   {"type": "Material", "fields": {
//       "shader": "Custom/WavySprite", "mainTexture": "Pictures/Flag", "color": {"a": 0.5},
//       "floats": [{"name": "_WaveSpeed", "value": 2}],
//       "vectors": [{"name": "_Direction", "value": [0, 1, 0]}]}}
//
// Property names are the shader's business, with two exceptions: "_MainTex" names the main
// texture and "_Color" the colour, so SetTexture("_MainTex", ...) changes what is drawn. A name
// holds one value of each kind; reading a name the material lacks answers the fallback. Setting
// a name that is already there allocates nothing, so a shader's settings may change every frame.
//
// A shader name that no code registered is said once (naming the material and the shader) and the
// material is drawn with the placeholder texture, so the fault is seen and the frame goes on. A
// name registered later is found from then on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"

namespace platform {

class Material final : public DataAsset {
  public:
    static constexpr std::string_view kMainTexture = "_MainTex";
    static constexpr std::string_view kColor = "_Color";

    struct FloatProperty {
        std::string name;
        float value = 0.0f;
    };
    struct VectorProperty {
        std::string name;
        Vector3 value;
    };
    struct ColorProperty {
        std::string name;
        Color value;
    };
    struct TextureProperty {
        std::string name;
        Ref<Sprite> value;
    };

    Material() = default;
    explicit Material(std::string_view shaderName) : shader(shaderName) {}

    // Authored.
    std::string shader{Shader::kPlainName};
    Ref<Sprite> mainTexture;  // none: the vertices' colours only
    Color color;
    std::vector<FloatProperty> floats;
    std::vector<VectorProperty> vectors;
    std::vector<ColorProperty> colors;      // besides `color`
    std::vector<TextureProperty> textures;  // besides `mainTexture`

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetVector(std::string_view name, Vector3 value);
    Vector3 GetVector(std::string_view name, Vector3 fallback = {}) const;
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name, Color fallback = {}) const;
    void SetTexture(std::string_view name, Sprite* texture);
    Sprite* GetTexture(std::string_view name) const;
    // Whether any kind of value has that name ("_MainTex" and "_Color" always do).
    bool HasProperty(std::string_view name) const;

    // The shader `shader` names, or nullptr (said once, see the top). Allocates nothing while the
    // name stays the same.
    const Shader* FindShader();

  private:
    std::string foundFor_;  // the name `found_` was looked up for
    const Shader* found_ = nullptr;
    size_t lookedUpAmong_ = 0;  // shaders registered when that name last found nothing
    bool reported_ = false;
};

}  // namespace platform
