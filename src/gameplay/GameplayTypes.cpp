/*
 * Fills the engine's two process-wide tables for gameplay: the type registry, which maps a name to
 * a component class, and the injector, which maps a class to the method that receives its
 * dependencies. It has no state of its own, and its one function has to run before content naming
 * these types is loaded or their dependencies are injected.
 */
#include "gameplay/GameplayTypes.h"

#include "app/ScenePools.h"
#include "gameplay/AnimationEvents.h"
#include "gameplay/Destructable.h"
#include "gameplay/FloatingDamageInfo.h"
#include "gameplay/FloatingHealthbar.h"
#include "gameplay/FloatingJoystick.h"
#include "gameplay/GameplayFactories.h"
#include "gameplay/InputSystem.h"
#include "gameplay/LootDrop.h"
#include "gameplay/CanopyFade.h"
#include "gameplay/LootDropPool.h"
#include "gameplay/LootResource.h"
#include "gameplay/MaterialController.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/PlayerLookPoint.h"
#include "gameplay/PlayerRecovery.h"
#include "gameplay/ResourceBehaviour.h"
#include "cameras/CinematicsService.h"
#include "gameplay/ResourceDeathCinematicsTrigger.h"
#include "gameplay/ResourceRespawner.h"
#include "gameplay/SpawnPoint.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "gameplay/WeaponDialogTypes.h"
#include "gameplay/WeaponSystem.h"
#include "gameplay/WeaponUpgradeAnimEvents.h"
#include "gameplay/WeaponVisual.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"
#include "publisher/game/BoostsService.h"

namespace Framework {

void RegisterGameplayTypes() {
    // Held by reference, so the registrations go into the shared registry and not into a local
    // copy.
    auto& r = Engine::TypeRegistry::Instance();
    // The string is the key a type is known by, and it is written out by hand, independent of the
    // C++ name. Renaming a class therefore doesn't change its key, and changing a string cuts off
    // content that still uses the old one. A new gameplay component needs its own line here.
    r.Register<Destructable>("Framework::Destructable");
    r.Register<EnemyBehaviour>("Framework::EnemyBehaviour");
    r.Register<ResourceBehaviour>("Framework::ResourceBehaviour");
    r.Register<ResourceRespawner>("Framework::ResourceRespawner");
    r.Register<MaterialController>("Framework::MaterialController");
    r.Register<CanopyFade>("Framework::CanopyFade");
    r.Register<PlayerBehaviour>("Framework::PlayerBehaviour");
    r.Register<Movement>("Framework::Movement");
    r.Register<PlayerAnimationBehaviour>("Framework::PlayerAnimationBehaviour");
    r.Register<PlayerLookPoint>("Framework::PlayerLookPoint");
    r.Register<PlayerRecovery>("Framework::PlayerRecovery");
    r.Register<AnimationEvents>("Framework::AnimationEvents");
    r.Register<SpawnPoint>("Framework::SpawnPoint");
    r.Register<LootDrop>("Framework::LootDrop");
    r.Register<LootResource>("Framework::LootResource");
    r.Register<InputSystem>("Framework::InputSystem");
    r.Register<FloatingJoystick>("Framework::FloatingJoystick");
    r.Register<WeaponSystem>("Framework::WeaponSystem");
    r.Register<WeaponVisual>("Framework::WeaponVisual");
    r.Register<WeaponUpgradeAnimEvents>("Framework::WeaponUpgradeAnimEvents");
    r.Register<FloatingHealthbar>("Framework::FloatingHealthbar");
    r.Register<FloatingDamageInfo>("Framework::FloatingDamageInfo");
    r.Register<TooLowLevelFloatingInfo>("Framework::TooLowLevelFloatingInfo");
    r.Register<ResourceDeathCinematicsTrigger>("Framework::ResourceDeathCinematicsTrigger");
    // The weapon dialog's types are registered by their own function, so additions to that dialog
    // don't belong in this list.
    RegisterWeaponDialogTypes();

    // Only classes with a Construct method appear here, and each of them is also registered by
    // name above. LootDrop and LootResource, for example, receive the scene's effect pool this
    // way. A component that gains a Construct method needs a line here as well, otherwise its
    // dependencies stay unset, and one without such a method needs only its name.
    Engine::Inject::Register<SpawnPoint>(&SpawnPoint::Construct);
    Engine::Inject::Register<LootDrop>(&LootDrop::Construct);
    Engine::Inject::Register<LootResource>(&LootResource::Construct);
    Engine::Inject::Register<ResourceBehaviour>(&ResourceBehaviour::Construct);
    Engine::Inject::Register<WeaponSystem>(&WeaponSystem::Construct);
    Engine::Inject::Register<ResourceDeathCinematicsTrigger>(&ResourceDeathCinematicsTrigger::Construct);
}

} // namespace Framework
