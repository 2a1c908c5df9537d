// The game database (the data asset "Database"): resource kinds, weapons, destructible kinds and
// the shared decoration, haptics and audio assets.
#pragma once

#include "app/IDestructibleKind.h"
#include "platform/core/Asset.h"

#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace Framework {

class AudioDB;
class DecorationConfig;
class HapticsDb;
class ResourceConfig;
class WeaponConfig;

// One kind of destructible world object, for the weapon information screens.
struct DestructibleData {
    std::string name = "New Destructible";
    Engine::Ref<IDestructibleKind> destructiblePrefab; // the kind's resource-object template

    Engine::Sprite* Icon() const; // the template's objectIcon
    int Level() const;            // the template's level; 0 without a template

    void Fields(Engine::FieldVisitor& f);
};

class DatabaseConfig : public Engine::Asset {
public:
    Engine::Ref<HapticsDb> hapticsDb;
    Engine::Ref<AudioDB> audioDB;
    Engine::Ref<DecorationConfig> decorationConfig;
    std::vector<Engine::Ref<ResourceConfig>> resourcesConfigs; // display order; new players' order
    std::vector<Engine::Ref<WeaponConfig>> weapons;            // the first is the starting weapon
    std::vector<DestructibleData> destructibles;

    // Entries with a template whose level is exactly weaponLevel, in list order.
    std::vector<DestructibleData> GetDestructiblesForLevel(int weaponLevel) const;
    // Entries with a template whose level is at most weaponLevel, highest level first; entries
    // of one level come in the reverse of their list order.
    std::vector<DestructibleData> GetDestructibles(int weaponLevel) const;

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
