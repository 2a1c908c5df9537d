// A resource object of the world (a tree, a crate, a wreck) that the player breaks for loot.
// This holds the authored data the game database and the level need; the hit, break and loot
// behaviour belong to the on-foot gameplay.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace Framework {

class ResourceConfig;

// Loot thrown at one damage threshold: `amount` drops.
struct LootDropInfo {
    int amount = 1;
    void Fields(Engine::FieldVisitor& f);
};

class ResourceBehaviour : public Engine::Component {
public:
    Engine::Ref<Engine::Sprite> objectIcon; // shown in the weapon info dialog
    int level = 1;                          // weapon level needed to damage it
    int health = 100;
    // [0] at 60 % health, [1] at 30 %, [2] when it breaks.
    std::vector<LootDropInfo> lootDropInfo{LootDropInfo{}, LootDropInfo{}, LootDropInfo{}};
    Engine::Ref<ResourceConfig> resourceConfig;
    std::string Id; // GUID of this placed object

    Engine::Sprite* Icon() const { return objectIcon.Get(); }
    virtual int Level() const { return level; }

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
