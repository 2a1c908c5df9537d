#include "gameplay/GameplayTypes.h"

#include "app/Factories.h"
#include "app/ScenePools.h"
#include "gameplay/InputSystem.h"
#include "gameplay/LootDrop.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/PoolableVfx.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/SpawnPoint.h"
#include "gameplay/WeaponConfig.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"
#include "publisher/BoostsService.h"

namespace Framework {

void RegisterGameplayTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<WeaponConfig>("Framework::WeaponConfig");
    r.Register<WeaponUpgradeConfig>("Framework::WeaponUpgradeConfig");
    r.Register<ResourceBehaviour>("Framework::ResourceBehaviour");
    r.Register<PlayerBehaviour>("Framework::PlayerBehaviour");
    r.Register<SpawnPoint>("Framework::SpawnPoint");
    r.Register<LootDrop>("Framework::LootDrop");
    r.Register<PoolableVfx>("Framework::PoolableVfx");
    r.Register<HitSparkVfx>("Framework::HitSparkVfx");
    r.Register<LootDropVfx>("Framework::LootDropVfx");
    r.Register<InputSystem>("Framework::InputSystem");
    r.Register<WeaponSystem>("Framework::WeaponSystem");

    Engine::Inject::Register<SpawnPoint>(&SpawnPoint::Construct);
    Engine::Inject::Register<LootDrop>(&LootDrop::Construct);
    Engine::Inject::Register<WeaponSystem>(&WeaponSystem::Construct);
}

} // namespace Framework
