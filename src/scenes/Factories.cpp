/*
 * Creates the player, loot drops and death splashes by copying prefabs through the asset service.
 * The item and effect factories look their prefab up once, in the constructor, while the character
 * factory does so on each call. When there is no prefab, the create methods return null, which
 * callers have to expect.
 */
#include "scenes/Factories.h"

#include "app/Assets.h"
#include "app/Constants.h"
#include "enemies/DeathSplashVfx.h"
#include "gameplay/LootDrop.h"
#include "gameplay/PlayerBehaviour.h"

namespace Framework::Infrastructure::Services {

CharacterFactory::CharacterFactory(IAssets* a) : assets(a) {}

PlayerBehaviour* CharacterFactory::CreatePlayer() {
    PlayerBehaviour* prefab = assets->GetPrefab<PlayerBehaviour>(Constants::Prefabs::Characters::Player);
    return prefab ? assets->Instantiate(prefab, Engine::Vec3::Zero, nullptr) : nullptr;
}

ItemsFactory::ItemsFactory(IAssets* a) : assets(a) {
    // If this lookup finds nothing, later CreateLootDrop calls return null too, as it is not
    // repeated.
    lootDropPrefab = assets->GetPrefab<LootDrop>(Constants::Prefabs::Items::LootDrop);
}

LootDrop* ItemsFactory::CreateLootDrop(Engine::Vector3 at) {
    LootDrop* prefab = lootDropPrefab.Get();
    return prefab ? assets->Instantiate(prefab, at, nullptr) : nullptr;
}

VfxFactory::VfxFactory(IAssets* a) : assets(a) {
    deathSplashPrefab = assets->GetPrefab<DeathSplashVfx>(Constants::Prefabs::Vfx::DeathSplash);
}

DeathSplashVfx* VfxFactory::CreateDeathSplashVfx(Engine::Vector3 at) {
    DeathSplashVfx* prefab = deathSplashPrefab.Get();
    return prefab ? assets->Instantiate(prefab, at, nullptr) : nullptr;
}

} // namespace Framework::Infrastructure::Services
