/*
 * Turns property names into small integer ids and stores shader values under those ids. One
 * process-wide table, guarded by a mutex, hands out the ids. A block keeps its values in a flat
 * vector: setters go through Upsert, getters through Find, and both compare ids only. Numeric
 * values of every kind share one Vector4, while textures have their own field, so the entry's kind
 * decides which of the two may be read.
 */
#include "platform/render/MaterialPropertyBlock.h"

#include "platform/render/Texture2D.h"

#include <mutex>
#include <unordered_map>

namespace Engine {

namespace Shader {
namespace {
// An id is the index of its name in `names`, and `ids` is the reverse lookup, so both must grow
// together. Slot 0 is taken from the start, which makes 1 the first id handed out.
struct PropertyTable {
    std::mutex lock;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};
};
PropertyTable& Table() {
    static PropertyTable table;
    return table;
}
} // namespace

int PropertyToID(std::string_view name) {
    PropertyTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    std::string key(name);
    auto it = t.ids.find(key);
    if (it != t.ids.end()) return it->second;
    // Must be read before push_back: the current size is the index the new name is about to get.
    int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    t.ids.emplace(std::move(key), id);
    return id;
}

const std::string& PropertyName(int id) {
    PropertyTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (id <= 0 || id >= static_cast<int>(t.names.size())) return t.names[0];
    return t.names[static_cast<size_t>(id)];
}

// The static keeps the id after the first call, so later calls skip the table's lock and hash
// lookup.
int ColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}
int FlashId() {
    static const int id = PropertyToID("_Flash");
    return id;
}
int FlashColorId() {
    static const int id = PropertyToID("_FlashColor");
    return id;
}
int MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

int LodFadeId() {
    static const int id = PropertyToID("_LodFade");
    return id;
}
} // namespace Shader

const MaterialPropertyBlock::Entry* MaterialPropertyBlock::Find(int id) const {
    for (const Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Keeps at most one entry per id. Changing the kind leaves the field of the old kind as it was, so
// readers must check `kind` first. The returned reference holds only until the next insertion.
MaterialPropertyBlock::Entry& MaterialPropertyBlock::Upsert(int id, Kind kind) {
    for (Entry& e : entries)
        if (e.id == id) {
            e.kind = kind;
            return e;
        }
    entries.push_back(Entry{id, kind, Vector4(0), {}});
    return entries.back();
}

void MaterialPropertyBlock::SetFloat(int id, float value) { Upsert(id, Kind::Float).value = Vector4(value, 0, 0, 0); }
void MaterialPropertyBlock::SetInt(int id, int value) {
    // Stored as a float, so whole numbers are exact only up to 16777216 in magnitude.
    Upsert(id, Kind::Int).value = Vector4(static_cast<float>(value), 0, 0, 0);
}
void MaterialPropertyBlock::SetColor(int id, const Color& value) { Upsert(id, Kind::Vector).value = value; }
void MaterialPropertyBlock::SetVector(int id, const Vector4& value) { Upsert(id, Kind::Vector).value = value; }
void MaterialPropertyBlock::SetTexture(int id, Texture2D* texture) { Upsert(id, Kind::Texture).texture = texture; }

float MaterialPropertyBlock::GetFloat(int id) const {
    float v = 0;
    TryGetScalar(id, v);
    return v;
}
// Truncates towards zero: a stored 2.7 reads as 2.
int MaterialPropertyBlock::GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
Color MaterialPropertyBlock::GetColor(int id) const {
    Vector4 v{0};
    TryGetVector(id, v);
    return v;
}
Vector4 MaterialPropertyBlock::GetVector(int id) const { return GetColor(id); }
Texture2D* MaterialPropertyBlock::GetTexture(int id) const {
    const Entry* e = Find(id);
    return e && e->kind == Kind::Texture ? e->texture.Get() : nullptr;
}

// Leaves `out` untouched on failure, which is how GetFloat's initial 0 becomes the value of a
// missing property.
bool MaterialPropertyBlock::TryGetScalar(int id, float& out) const {
    const Entry* e = Find(id);
    if (!e || e->kind == Kind::Texture) return false;
    out = e->value.x;
    return true;
}

bool MaterialPropertyBlock::TryGetVector(int id, Vector4& out) const {
    const Entry* e = Find(id);
    if (!e || e->kind == Kind::Texture) return false;
    out = e->value;
    return true;
}

// Goes by insertion order; entries whose texture is null are passed over.
Texture2D* MaterialPropertyBlock::FirstTexture() const {
    for (const Entry& e : entries)
        if (e.kind == Kind::Texture && e.texture) return e.texture.Get();
    return nullptr;
}

} // namespace Engine
