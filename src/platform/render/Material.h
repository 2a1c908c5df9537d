// Material: a shader by name plus its default values ("_Color", "_MainTex" and any named
// float, colour or texture). Renderers share materials; a renderer's property block overrides
// single values for that renderer only, which keeps instancing intact.
#pragma once

#include "platform/core/Asset.h"
#include "platform/render/MaterialPropertyBlock.h"

#include <string>

namespace Engine {

class Material;
class Mesh;

// Level of detail: a cheaper stand-in (another mesh with another material, e.g. crowd impostors)
// that renderers of this material draw instead beyond `distance` from the camera. Over
// [distance, distance + fadeWidth] both are drawn, each instance given the instance float
// "_LodFade" (0 at the near edge, 1 at the far edge), so the two shaders can cross-fade
// without a visible switch. One level: a stand-in's own LOD is not followed.
struct MaterialLod {
    Ref<Mesh> mesh;
    Ref<Material> material;
    float distance = 0.0f; // 0: no stand-in
    float fadeWidth = 0.0f;
    bool Active() const { return distance > 0.0f && mesh && material; }
    void Fields(FieldVisitor& f);
};

class Material : public Asset {
public:
    Material();

    const std::string& shaderName() const { return shader; }
    void SetShader(std::string name);
    // Id in the ShaderLibrary; "Lit" (0) when the name is unknown (logged once).
    int shaderId() const;

    Color color() const { return properties.GetColor(Shader::ColorId()); }
    void SetColor(const Color& c) { properties.SetColor(Shader::ColorId(), c); }
    Texture2D* mainTexture() const { return properties.GetTexture(Shader::MainTexId()); }
    void SetMainTexture(Texture2D* t) { properties.SetTexture(Shader::MainTexId(), t); }

    void SetFloat(std::string_view name, float v) { properties.SetFloat(name, v); }
    void SetInt(std::string_view name, int v) { properties.SetInt(name, v); }
    void SetColor(std::string_view name, const Color& v) { properties.SetColor(name, v); }
    void SetVector(std::string_view name, const Vector4& v) { properties.SetVector(name, v); }
    void SetTexture(std::string_view name, Texture2D* t) { properties.SetTexture(name, t); }
    float GetFloat(std::string_view name) const { return properties.GetFloat(name); }
    Color GetColor(std::string_view name) const { return properties.GetColor(name); }
    Texture2D* GetTexture(std::string_view name) const { return properties.GetTexture(name); }
    bool HasProperty(std::string_view name) const { return properties.HasProperty(name); }

    // A copy with the same shader and values (a renderer's own material).
    void CopyFrom(const Material& other);

    MaterialPropertyBlock properties;
    MaterialLod lod;

    // Content: {"shader": "Lit", "color": [r,g,b,a], "mainTexture": {"asset": ..},
    //           "floats": [{"name": "_Flash", "value": 0}], "colors": [{"name": .., "value": [..]}],
    //           "textures": [{"name": .., "texture": {"asset": ..}}],
    //           "lod": {"mesh": {"asset": ..}, "material": {"asset": ..}, "distance": 18, "fadeWidth": 3}}
    void Fields(FieldVisitor& f) override;

private:
    std::string shader = "Lit";
    mutable int cachedShaderId = -2; // -2: not resolved yet
};

} // namespace Engine
