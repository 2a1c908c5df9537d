/*
 * Fetches the kinds of one weapon level, drops those with a repeated picture and gives each
 * remaining one a pooled cell. An empty result, which a missing database also gives, hides the
 * whole row.
 */
#include "gameplay/BreakableObjectFilter.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/GameObjectPool.h"
#include "gameplay/BreakableObjectCell.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace Framework {

std::vector<const DestructibleData*> DistinctByIcon(const std::vector<DestructibleData>& kinds) {
    std::vector<const DestructibleData*> out;
    std::vector<ResourceBehaviour*> listed;
    for (const DestructibleData& kind : kinds) {
        auto* prefab = dynamic_cast<ResourceBehaviour*>(kind.destructiblePrefab.Get());
        // A kind whose prefab is not a ResourceBehaviour skips this test and is always kept.
        if (prefab && prefab->IsDuplicate(listed)) continue;
        listed.push_back(prefab);
        // The result points into the caller's vector, which must outlive it and not be resized
        // meanwhile.
        out.push_back(&kind);
    }
    return out;
}

void BreakableObjectFilter::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f.Required("objectPool", objectPool);
}

void BreakableObjectFilter::Setup(int weaponLevel, bool animate) {
    DatabaseConfig* db = AppBase::Database();
    std::vector<DestructibleData> kinds;
    if (db) kinds = db->GetDestructiblesForLevel(weaponLevel);
    if (kinds.empty()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (!objectPool) return;
    // Cells of the previous call are released first, so they can be taken again below.
    objectPool->DisableAll();
    int index = 0;
    for (const DestructibleData* kind : DistinctByIcon(kinds))
        if (auto* cell = objectPool->Take<BreakableObjectCell>()) cell->Setup(kind, false, index++, animate);
}

} // namespace Framework
