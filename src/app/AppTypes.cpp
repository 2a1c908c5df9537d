#include "app/AppTypes.h"

#include "app/App.h"
#include "app/AppBoot.h"
#include "app/BaseScriptableObject.h"
#include "app/CoroutineManager.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/GameObjectPool.h"
#include "app/HapticsDb.h"
#include "app/Installers.h"
#include "app/ResourceConfig.h"
#include "app/SceneChangeService.h"
#include "app/SceneKinds.h"
#include "app/ScenePools.h"
#include "app/UpdatableGameObject.h"
#include "app/UpdateService.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterAppTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<AppBoot>("Framework::AppBoot");
    r.Register<AppBase>("Framework::AppBase");
    r.Register<App>("Framework::App");
    r.Register<CoroutineManager>("Framework::CoroutineManager");
    r.Register<Scene>("Framework::Scene");
    r.Register<Intro>("Framework::Intro");
    r.Register<Game>("Framework::Game");
    r.Register<CampScene>("Framework::CampScene");
    r.Register<DrivingGame>("Framework::DrivingGame");
    r.Register<UpdatableGameObject>("Framework::UpdatableGameObject");

    r.Register<DatabaseConfig>("Framework::DatabaseConfig");
    r.Register<BaseScriptableObject>("Framework::BaseScriptableObject");
    r.Register<ResourceConfig>("Framework::ResourceConfig");
    r.Register<DecorationConfig>("Framework::DecorationConfig");
    r.Register<HapticsDb>("Framework::HapticsDb");
    r.Register<AudioDB>("Framework::AudioDB");

    r.Register<GameObjectPool>("Framework::GameObjectPool");
    r.Register<VfxPool>("Framework::VfxPool");
    r.Register<FloatingInfoPool>("Framework::FloatingInfoPool");

    using namespace Framework::Installers;
    r.Register<BootstrapMonoInstaller>("Framework::Installers::BootstrapMonoInstaller");
    r.Register<IntroSceneMonoInstaller>("Framework::Installers::IntroSceneMonoInstaller");
    r.Register<GameSceneMonoInstaller>("Framework::Installers::GameSceneMonoInstaller");
    r.Register<CampHubSceneMonoInstaller>("Framework::Installers::CampHubSceneMonoInstaller");
    r.Register<CarGameplaySceneMonoInstaller>("Framework::Installers::CarGameplaySceneMonoInstaller");
    r.Register<CarGameplayLocationMonoInstaller>("Framework::Installers::CarGameplayLocationMonoInstaller");

    Engine::Inject::Register<Scene>(&Scene::Construct);
    Engine::Inject::Register<UpdatableGameObject>(&UpdatableGameObject::Construct);
    Engine::Inject::Register<GameObjectPool>(&GameObjectPool::Construct);
}

} // namespace Framework
