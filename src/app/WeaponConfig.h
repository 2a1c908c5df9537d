// Weapon data of the game database: a weapon (an identified asset) with one upgrade config per
// level. Entry 0 of `levels` is never used; level L (L >= 1) uses levels[L].
#pragma once

#include "app/BaseScriptableObject.h"

#include <vector>

namespace Engine {
class Mesh;
class Sprite;
} // namespace Engine

namespace Framework {

class ResourceConfig;

struct UpgradeResources {
    Engine::Ref<ResourceConfig> resource;
    int amount = 0;
    void Fields(Engine::FieldVisitor& f);
};

class WeaponUpgradeConfig : public Engine::Asset {
public:
    std::vector<UpgradeResources> upgradeResources; // cost of upgrading to this level
    int damage = 0;                                 // health removed per hit
    Engine::Ref<Engine::Mesh> model;                // weapon mesh at this level
    Engine::Ref<Engine::Sprite> weaponSprite;
    int upgradeDuration = 0; // seconds

    void Fields(Engine::FieldVisitor& f) override;
};

class WeaponConfig : public BaseScriptableObject {
public:
    std::vector<Engine::Ref<WeaponUpgradeConfig>> levels;

    // levels[max(level, 1)]; null and "Config at index {0} does not exist" past the end.
    WeaponUpgradeConfig* GetLevel(int level) const;
    // The highest usable level (entries - 1).
    int MaxLevel() const { return static_cast<int>(levels.size()) - 1; }

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
