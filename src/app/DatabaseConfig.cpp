/*
 * Selects destructible kinds by level and passes the database's members to a field visitor. An
 * entry stores neither level nor icon: both are read through its template on each call, so results
 * follow the template's current values. The two queries return copies and leave the database's own
 * list and its order unchanged.
 */
#include "app/DatabaseConfig.h"

#include "app/DecorationConfig.h"
#include "app/HapticsDb.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "platform/core/Fields.h"
#include "platform/render/Sprite.h"

#include <algorithm>

namespace Framework {

Engine::Sprite* DestructibleData::Icon() const {
    IDestructibleKind* prefab = destructiblePrefab.Get();
    return prefab ? prefab->Icon() : nullptr;
}

// A missing template also yields 0, so the queries below test the reference before comparing;
// otherwise GetDestructibles would admit such entries for every weapon level from 0 up.
int DestructibleData::Level() const {
    IDestructibleKind* prefab = destructiblePrefab.Get();
    return prefab ? prefab->Level() : 0;
}

void DestructibleData::Fields(Engine::FieldVisitor& f) {
    f("name", name);
    f("destructiblePrefab", destructiblePrefab);
}

std::vector<DestructibleData> DatabaseConfig::GetDestructiblesForLevel(int weaponLevel) const {
    std::vector<DestructibleData> out;
    for (const DestructibleData& d : destructibles)
        if (d.destructiblePrefab && d.Level() == weaponLevel) out.push_back(d);
    return out;
}

std::vector<DestructibleData> DatabaseConfig::GetDestructibles(int weaponLevel) const {
    std::vector<DestructibleData> out;
    for (const DestructibleData& d : destructibles)
        if (d.destructiblePrefab && d.Level() <= weaponLevel) out.push_back(d);
    // A stable ascending sort reversed as a whole: highest level first, ties in reverse order.
    std::stable_sort(out.begin(), out.end(),
                     [](const DestructibleData& a, const DestructibleData& b) { return a.Level() < b.Level(); });
    // Entries A1, B2, C2 sort to A, B, C and reverse to C, B, A; a stable sort with a descending
    // comparison would give B, C, A instead.
    std::reverse(out.begin(), out.end());
    return out;
}

void DatabaseConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("hapticsDb", hapticsDb);
    f("audioDB", audioDB);
    f("decorationConfig", decorationConfig);
    f("resourcesConfigs", resourcesConfigs);
    f("weapons", weapons);
    f("destructibles", destructibles);
}

} // namespace Framework
