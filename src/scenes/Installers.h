// The scene wiring: plain installers that bind groups of services, and the installer
// components placed in the scenes that run them. Binding order is the order below; every
// binding is single (one instance per scene container, created when first needed).
//
//   ServicesInstaller            Assets, SceneChangeService
//   GameplayServicesInstaller    BoostsService, CharacterFactory, UpdateService, CinematicsService
//   GameplayCreationalInstaller  DeathSplashVfxPool(5), FloatingInfoPool (scene's), VfxPool
//                                (scene's), LootDropPool(5), ItemsFactory, VfxFactory
#pragma once

#include "platform/inject/Installer.h"

namespace Framework {
class FloatingInfoPool;
class RoadZombiesSpawner;
class VfxPool;
} // namespace Framework

namespace Framework::Installers {

class PlainAbstractInstaller : public Engine::Installer {};

class ServicesInstaller final : public PlainAbstractInstaller {
public:
    void InstallBindings(Engine::DiContainer& container) override;
};

class GameplayServicesInstaller final : public PlainAbstractInstaller {
public:
    void InstallBindings(Engine::DiContainer& container) override;
};

class GameplayCreationalInstaller final : public PlainAbstractInstaller {
public:
    static constexpr int InitialPoolItemsCount = 5;

    GameplayCreationalInstaller(FloatingInfoPool* floatingInfoPool, VfxPool* vfxPool);
    void InstallBindings(Engine::DiContainer& container) override;

private:
    FloatingInfoPool* floatingInfoPool; // the scene's instances
    VfxPool* vfxPool;
};

// ---- scene installers ----------------------------------------------------------------------
class BootstrapMonoInstaller : public Engine::MonoInstaller {
public:
    void InstallBindings(Engine::DiContainer& container) override {}
};

class IntroSceneMonoInstaller : public Engine::MonoInstaller {
public:
    void InstallBindings(Engine::DiContainer& container) override;
};

// The gameplay scenes: services, gameplay services, then the creational bindings with the
// scene's own pools.
class GameplaySceneMonoInstaller : public Engine::MonoInstaller {
public:
    Engine::Ref<FloatingInfoPool> floatingInfoPool;
    Engine::Ref<VfxPool> vfxPool;

    void InstallBindings(Engine::DiContainer& container) override;
    void Fields(Engine::FieldVisitor& f) override;
};

class GameSceneMonoInstaller : public GameplaySceneMonoInstaller {};
class CampHubSceneMonoInstaller : public GameplaySceneMonoInstaller {};
class CarGameplaySceneMonoInstaller : public GameplaySceneMonoInstaller {};

class CarGameplayLocationMonoInstaller : public Engine::MonoInstaller {
public:
    Engine::Ref<RoadZombiesSpawner> roadZombiesSpawner;

    void InstallBindings(Engine::DiContainer& container) override;
    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework::Installers
