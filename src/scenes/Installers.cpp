/*
 * Binds interfaces to implementations in a scene's container. The scene installers choose which
 * plain installers run: the intro takes the basic services alone, while the gameplay scenes add
 * the gameplay services and the pools and factories. Objects that already live in the scene come
 * in through fields and are bound as instances; the container builds the rest.
 */
#include "scenes/Installers.h"

#include "app/Assets.h"
#include "app/SceneChangeService.h"
#include "app/ScenePools.h"
#include "app/UpdateService.h"
#include "cameras/CinematicsService.h"
#include "driving/RoadZombiesSpawner.h"
#include "enemies/DeathSplashVfxPool.h"
#include "gameplay/LootDropPool.h"
#include "platform/core/Fields.h"
#include "platform/inject/DiContainer.h"
#include "publisher/game/BoostsService.h"
#include "scenes/Factories.h"

namespace Framework::Installers {

using namespace Framework::Infrastructure::Services;

void ServicesInstaller::InstallBindings(Engine::DiContainer& c) {
    // The factories bound further down take an IAssets in their constructors, so a scene that
    // installs them needs this installer too.
    c.BindInterfacesTo<Assets, IAssets>();
    c.BindInterfacesTo<SceneChangeService, ISceneChangeService>();
}

void GameplayServicesInstaller::InstallBindings(Engine::DiContainer& c) {
    c.BindInterfacesTo<BoostsService, IBoostsService>();
    c.BindInterfacesTo<CharacterFactory, ICharacterFactory>();
    c.BindInterfacesTo<UpdateService, IUpdateService>(); // and ticked every frame
    c.BindInterfacesTo<CinematicsService, ICinematicsService>();
}

GameplayCreationalInstaller::GameplayCreationalInstaller(FloatingInfoPool* infos, VfxPool* vfx)
    : floatingInfoPool(infos), vfxPool(vfx) {}

void GameplayCreationalInstaller::InstallBindings(Engine::DiContainer& c) {
    // WithArguments supplies the constructor value that the container has no binding for, here an
    // initial size of 5.
    c.BindInterfacesTo<DeathSplashVfxPool, IDeathSplashVfxPool>().WithArguments(InitialPoolItemsCount);
    c.BindInterfacesAndSelfTo<FloatingInfoPool>().FromInstance(floatingInfoPool);
    c.BindInterfacesAndSelfTo<VfxPool>().FromInstance(vfxPool);
    c.BindInterfacesTo<LootDropPool, ILootDropPool>().WithArguments(InitialPoolItemsCount);
    c.BindInterfacesTo<ItemsFactory, IItemsFactory>();
    c.BindInterfacesTo<VfxFactory, IVfxFactory>();
}

void IntroSceneMonoInstaller::InstallBindings(Engine::DiContainer& c) { c.Install<ServicesInstaller>(); }

void GameplaySceneMonoInstaller::InstallBindings(Engine::DiContainer& c) {
    c.Install<ServicesInstaller>();
    c.Install<GameplayServicesInstaller>();
    // The references are read at the moment of installing, so the scene's fields must have been
    // filled by then.
    c.Install<GameplayCreationalInstaller>(floatingInfoPool.Get(), vfxPool.Get());
}

void GameplaySceneMonoInstaller::Fields(Engine::FieldVisitor& f) {
    Engine::MonoInstaller::Fields(f);
    // Required because the pool is bound as an existing instance, which leaves the container
    // nothing to build in its place.
    f.Required("floatingInfoPool", floatingInfoPool);
    f.Required("vfxPool", vfxPool);
}

void CarGameplayLocationMonoInstaller::InstallBindings(Engine::DiContainer& c) {
    c.BindInterfacesAndSelfTo<RoadZombiesSpawner>().FromInstance(roadZombiesSpawner.Get());
}

void CarGameplayLocationMonoInstaller::Fields(Engine::FieldVisitor& f) {
    Engine::MonoInstaller::Fields(f);
    f.Required("roadZombiesSpawner", roadZombiesSpawner);
}

} // namespace Framework::Installers
