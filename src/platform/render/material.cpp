/*
 * Stores a material's named values and resolves its shader by name. Each kind of value has its own
 * list, searched linearly by shared helpers, while the main texture and colour live in fields that
 * the setters and getters route their reserved names to. FindShader caches its result against the
 * shader name and the number of registered shaders, so repeated calls rarely search. The checks
 * registered at the end hold authored lists to the same naming rules the setters keep.
 */
#include "platform/render/material.h"

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// The pointer leads into the vector, so it holds only until the list is next changed.
template <class Property>
const Property* Named(const std::vector<Property>& list, std::string_view name) {
    for (const Property& p : list) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// An existing entry is overwritten in place; a string for the name is built only when a new entry
// is appended.
template <class Property, class Value>
void Put(std::vector<Property>& list, std::string_view name, const Value& value) {
    for (Property& p : list) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    list.push_back(Property{std::string(name), value});
}

// Every property of the list has a name, not `reserved` (which a field of its own holds), and no
// other property of it has the same one.
template <class Property>
bool NamesUnique(const std::vector<Property>& list, std::string_view reserved = {}) {
    // Each name is compared with those before it: in a, b, a the third matches the first and the
    // list fails. An empty list passes. With no reserved name given, the comparison adds nothing
    // to the test for empty names.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name.empty() || list[i].name == reserved) return false;
        for (size_t j = 0; j < i; ++j) {
            if (list[j].name == list[i].name) return false;
        }
    }
    return true;
}

}  // namespace

void Material::SetFloat(std::string_view name, float value) { Put(floats, name, value); }

float Material::GetFloat(std::string_view name, float fallback) const {
    const FloatProperty* p = Named(floats, name);
    return p != nullptr ? p->value : fallback;
}

void Material::SetVector(std::string_view name, Vector3 value) { Put(vectors, name, value); }

Vector3 Material::GetVector(std::string_view name, Vector3 fallback) const {
    const VectorProperty* p = Named(vectors, name);
    return p != nullptr ? p->value : fallback;
}

void Material::SetColor(std::string_view name, Color value) {
    // Routing the reserved name to the field keeps it out of `colors`, where the authored check
    // would refuse it and GetColor would never read it.
    if (name == kColor) {
        color = value;
    } else {
        Put(colors, name, value);
    }
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    // The field always has a value, so the fallback is not used for this name.
    if (name == kColor) return color;
    const ColorProperty* p = Named(colors, name);
    return p != nullptr ? p->value : fallback;
}

void Material::SetTexture(std::string_view name, Sprite* texture) {
    if (name == kMainTexture) {
        mainTexture = texture;
    } else {
        Put(textures, name, Ref<Sprite>(texture));
    }
}

Sprite* Material::GetTexture(std::string_view name) const {
    if (name == kMainTexture) return mainTexture.Get();
    const TextureProperty* p = Named(textures, name);
    // A name that is missing and one whose texture is null give the same answer; HasProperty tells
    // them apart.
    return p != nullptr ? p->value.Get() : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return name == kMainTexture || name == kColor || Named(floats, name) != nullptr ||
           Named(vectors, name) != nullptr || Named(colors, name) != nullptr ||
           Named(textures, name) != nullptr;
}

const Shader* Material::FindShader() {
    // `shader` is a public field that can change at any time, so the change is noticed here by
    // comparison. Everything cached for the old name is dropped, including the report flag, so
    // another unknown name is logged in its turn.
    if (foundFor_ != shader) {
        foundFor_ = shader;
        found_ = nullptr;
        lookedUpAmong_ = 0;
        reported_ = false;
    }
    // A failed search is repeated only when the number of registered shaders differs. If a name is
    // not found among 3, later calls skip the search until the count is no longer 3. A shader once
    // found is kept until the name changes.
    if (found_ == nullptr && lookedUpAmong_ != Shader::RegisteredCount()) {
        lookedUpAmong_ = Shader::RegisteredCount();
        found_ = Shader::Find(shader);
        // The flag outlives repeated searches, so a name that still fails after more shaders
        // register is not logged again.
        if (found_ == nullptr && !reported_) {
            reported_ = true;
            log::Error("Material " + log::Quoted(Name()) + " names the shader " + log::Quoted(shader) +
                       ", which is not registered; it is drawn with the placeholder texture");
        }
    }
    return found_;
}

}  // namespace platform

using platform::Material;

// The element types of the four lists are registered one by one, each as a name and a value.
GW_REFLECT(Material::FloatProperty, "Material.FloatProperty")
    .Field("name", &Material::FloatProperty::name)
    .Field("value", &Material::FloatProperty::value);

GW_REFLECT(Material::VectorProperty, "Material.VectorProperty")
    .Field("name", &Material::VectorProperty::name)
    .Field("value", &Material::VectorProperty::value);

GW_REFLECT(Material::ColorProperty, "Material.ColorProperty")
    .Field("name", &Material::ColorProperty::name)
    .Field("value", &Material::ColorProperty::value);

GW_REFLECT(Material::TextureProperty, "Material.TextureProperty")
    .Field("name", &Material::TextureProperty::name)
    .Field("value", &Material::TextureProperty::value);

// A property named "_Color" or "_MainTex" belongs in `color` or `mainTexture`.
GW_REFLECT(Material, "Material", platform::DataAsset)
    .Field("shader", &Material::shader)
    .Check("shader", "the name of a shader", [](const Material& m) { return !m.shader.empty(); })
    .Field("mainTexture", &Material::mainTexture)
    .Field("color", &Material::color)
    .Field("floats", &Material::floats)
    .Check("floats", "properties with names, each name once",
           [](const Material& m) { return platform::NamesUnique(m.floats); })
    .Field("vectors", &Material::vectors)
    .Check("vectors", "properties with names, each name once",
           [](const Material& m) { return platform::NamesUnique(m.vectors); })
    .Field("colors", &Material::colors)
    .Check("colors", "properties with names other than \"_Color\", each name once",
           [](const Material& m) { return platform::NamesUnique(m.colors, Material::kColor); })
    .Field("textures", &Material::textures)
    .Check("textures", "properties with names other than \"_MainTex\", each name once",
           [](const Material& m) { return platform::NamesUnique(m.textures, Material::kMainTexture); });
