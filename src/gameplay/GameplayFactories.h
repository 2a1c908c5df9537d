// What gameplay asks of its scene's factories: the player and loot drops, each a copy of a
// template. The scenes layer binds the concrete factories.
#pragma once

#include "platform/core/Math.h"

namespace Framework {
class LootDrop;
class PlayerBehaviour;
} // namespace Framework

namespace Framework::Infrastructure::Services {

class ICharacterFactory {
public:
    virtual ~ICharacterFactory() = default;
    virtual PlayerBehaviour* CreatePlayer() = 0;
};

class IItemsFactory {
public:
    virtual ~IItemsFactory() = default;
    virtual LootDrop* CreateLootDrop(Engine::Vector3 at) = 0;
};

} // namespace Framework::Infrastructure::Services
