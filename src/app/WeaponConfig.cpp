/*
 * Lists the weapon data's fields for a visitor, with the base class's fields first, and finds the
 * upgrade config of a level.
 */
#include "app/WeaponConfig.h"

#include "app/ResourceConfig.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"

#include <algorithm>

namespace Framework {

void UpgradeResources::Fields(Engine::FieldVisitor& f) {
    f("resource", resource);
    f("amount", amount);
}

void WeaponUpgradeConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("upgradeResources", upgradeResources);
    f("damage", damage);
    f("model", model);
    f("weaponSprite", weaponSprite);
    f("upgradeDuration", upgradeDuration);
}

WeaponUpgradeConfig* WeaponConfig::GetLevel(int level) const {
    // Levels below 1 count as level 1. With 4 entries, level 3 returns levels[3], while level 4
    // logs the error and returns null; so does any level when the list has fewer than two entries.
    int index = std::max(level, 1);
    if (index < static_cast<int>(levels.size())) return levels[static_cast<std::size_t>(index)].Get();
    Engine::Log::Error(Engine::Format("Config at index {0} does not exist", index));
    return nullptr;
}

void WeaponConfig::Fields(Engine::FieldVisitor& f) {
    BaseScriptableObject::Fields(f);
    f("levels", levels);
}

} // namespace Framework
