// Named shader values of one renderer (or one material): floats, ints, colours, vectors and
// textures. Names are interned once into integer ids (Shader::PropertyToID) so lookups in the
// per-frame draw loop compare ints. Copying a block into one that already holds as many values
// reuses its storage, so Get/SetPropertyBlock round trips do not allocate once warmed up.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Texture2D;

namespace Shader {
// Stable id of a property name for the life of the process ("_Color" → the same id everywhere).
int PropertyToID(std::string_view name);
// The name an id was made from; empty for unknown ids.
const std::string& PropertyName(int id);

// Ids of the properties the built-in shaders read.
int ColorId();      // "_Color": base tint
int FlashId();      // "_Flash": 0..1, how far the colour is pulled towards "_FlashColor"
int FlashColorId(); // "_FlashColor"
int MainTexId();    // "_MainTex"
int LodFadeId();    // "_LodFade": not read from blocks; the renderer fills it (see MaterialLod)
} // namespace Shader

class MaterialPropertyBlock {
public:
    enum class Kind : unsigned char { Float, Int, Vector, Texture };

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetColor(int id, const Color& value);
    void SetVector(int id, const Vector4& value);
    void SetTexture(int id, Texture2D* texture);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
    void SetTexture(std::string_view name, Texture2D* texture) { SetTexture(Shader::PropertyToID(name), texture); }

    // Missing values read as 0 (colours and vectors as zero, textures as null), like the engine.
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    Texture2D* GetTexture(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Texture2D* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    // Reads a numeric value (float, int or vector.x) into `out`; false when absent.
    bool TryGetScalar(int id, float& out) const;
    bool TryGetVector(int id, Vector4& out) const;
    // The first texture value of the block, or null.
    Texture2D* FirstTexture() const;

    bool isEmpty() const { return entries.empty(); }
    void Clear() { entries.clear(); }

    struct Entry {
        int id = 0;
        Kind kind = Kind::Float;
        Vector4 value{0}; // floats and ints in x
        Ref<Texture2D> texture;
    };
    const std::vector<Entry>& Entries() const { return entries; }

private:
    const Entry* Find(int id) const;
    Entry& Upsert(int id, Kind kind);
    std::vector<Entry> entries;
};

} // namespace Engine
