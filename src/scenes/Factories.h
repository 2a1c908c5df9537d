// The three factories of a scene's container, each copying one template through the asset
// service: the player, loot drops and zombie death splashes.
#pragma once

#include "enemies/IVfxFactory.h"
#include "gameplay/GameplayFactories.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Framework {
class DeathSplashVfx;
class LootDrop;
class PlayerBehaviour;
} // namespace Framework

namespace Framework::Infrastructure::Services {

class IAssets;

class CharacterFactory final : public ICharacterFactory {
public:
    explicit CharacterFactory(IAssets* assets);
    // A copy of "Prefabs/Characters/Player" at the world origin, no parent.
    PlayerBehaviour* CreatePlayer() override;

private:
    IAssets* const assets;
};

class ItemsFactory final : public IItemsFactory {
public:
    explicit ItemsFactory(IAssets* assets); // loads "Prefabs/Items/LootDrop"
    LootDrop* CreateLootDrop(Engine::Vector3 at) override;

private:
    IAssets* const assets;
    Engine::Ref<LootDrop> lootDropPrefab;
};

class VfxFactory final : public IVfxFactory {
public:
    explicit VfxFactory(IAssets* assets); // loads "Prefabs/Vfx/Effects_Zombie_DeathSplash"
    DeathSplashVfx* CreateDeathSplashVfx(Engine::Vector3 at) override;

private:
    IAssets* const assets;
    Engine::Ref<DeathSplashVfx> deathSplashPrefab;
};

} // namespace Framework::Infrastructure::Services
