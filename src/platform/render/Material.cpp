/*
 * Keeps a material's shader name, properties and level of detail, and turns the name into a
 * ShaderLibrary id on first use. The id is cached, with -2 meaning not looked up yet; SetShader
 * and loading reset it. Fields saves the property block as separate lists of floats, colours and
 * textures, and on loading writes the lists back into the block by name.
 */
#include "platform/render/Material.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {
struct NamedFloat {
    std::string name;
    float value = 0;
    void Fields(FieldVisitor& f) {
        f("name", name);
        f("value", value);
    }
};
struct NamedColor {
    std::string name;
    Vector4 value{0};
    void Fields(FieldVisitor& f) {
        f("name", name);
        f("value", value);
    }
};
struct NamedTexture {
    std::string name;
    Ref<Texture2D> texture;
    void Fields(FieldVisitor& f) {
        f("name", name);
        f("texture", texture);
    }
};
} // namespace

void MaterialLod::Fields(FieldVisitor& f) {
    f("mesh", mesh);
    f("material", material);
    f("distance", distance);
    f("fadeWidth", fadeWidth);
}

Material::Material() { SetColor(Colors::White); }

void Material::SetShader(std::string name) {
    shader = std::move(name);
    cachedShaderId = -2;
}

int Material::shaderId() const {
    if (cachedShaderId == -2) {
        int id = ShaderLibrary::Instance().Find(shader);
        // The fallback id is cached as well, so the error is logged once and not on each lookup.
        if (id < 0) {
            Log::Error("Material " + GetName() + ": unknown shader \"" + shader + "\", drawing it with Lit", this);
            id = ShaderLibrary::LIT;
        }
        cachedShaderId = id;
    }
    return cachedShaderId;
}

void Material::CopyFrom(const Material& other) {
    // Goes through SetShader so that the cached id of the old shader is dropped.
    SetShader(other.shader);
    properties = other.properties;
    lod = other.lod;
}

void Material::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("shader", shader);
    Vector4 c = color();
    f("color", c);
    Ref<Texture2D> tex = mainTexture();
    f("mainTexture", tex);

    std::vector<NamedFloat> floats;
    std::vector<NamedColor> colors;
    std::vector<NamedTexture> textures;
    if (!f.IsLoading()) {
        for (const auto& e : properties.Entries()) {
            // Already written as color and mainTexture above; keeping them would store both twice.
            if (e.id == Shader::ColorId() || e.id == Shader::MainTexId()) continue;
            const std::string& n = Shader::PropertyName(e.id);
            if (e.kind == MaterialPropertyBlock::Kind::Texture)
                textures.push_back({n, e.texture});
            else if (e.kind == MaterialPropertyBlock::Kind::Vector)
                colors.push_back({n, e.value});
            else
                floats.push_back({n, e.value.x});
        }
    }
    f("floats", floats);
    f("colors", colors);
    f("textures", textures);
    f("lod", lod);
    if (f.IsLoading()) {
        // The visitor wrote the shader name directly, past SetShader, so the cached id is dropped
        // here.
        cachedShaderId = -2;
        SetColor(c);
        // A null texture leaves the one already set.
        if (tex) SetMainTexture(tex.Get());
        for (auto& v : floats) properties.SetFloat(v.name, v.value);
        for (auto& v : colors) properties.SetColor(v.name, v.value);
        for (auto& v : textures) properties.SetTexture(v.name, v.texture.Get());
    }
}

} // namespace Engine
