/*
 * Makes the application core known to the engine in two passes: first the type registry, which
 * ties each class to a name, then the injector, which ties some of them to their Construct method.
 * It has to run before content naming these types is loaded, the boot asset included.
 */
#include "app/AppTypes.h"

#include "app/App.h"
#include "app/AppBoot.h"
#include "app/BaseScriptableObject.h"
#include "app/CoroutineManager.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/GameObjectPool.h"
#include "app/HapticsDb.h"
#include "app/PoolableVfx.h"
#include "app/ResourceConfig.h"
#include "app/Scene.h"
#include "app/SceneChangeService.h"
#include "app/ScenePools.h"
#include "app/UpdatableGameObject.h"
#include "app/UpdateService.h"
#include "app/WeaponConfig.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterAppTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    // The strings are the names content files use for the types. A file that holds a name not
    // registered here reads it as an unknown type, so changing a string means changing the content
    // too.
    r.Register<AppBoot>("Framework::AppBoot");
    r.Register<AppBase>("Framework::AppBase");
    r.Register<App>("Framework::App");
    r.Register<CoroutineManager>("Framework::CoroutineManager");
    r.Register<Scene>("Framework::Scene");
    r.Register<UpdatableGameObject>("Framework::UpdatableGameObject");

    // AppBase::Awake casts the "Database" asset to this type.
    r.Register<DatabaseConfig>("Framework::DatabaseConfig");
    r.Register<BaseScriptableObject>("Framework::BaseScriptableObject");
    r.Register<ResourceConfig>("Framework::ResourceConfig");
    r.Register<DecorationConfig>("Framework::DecorationConfig");
    r.Register<HapticsDb>("Framework::HapticsDb");
    r.Register<AudioDB>("Framework::AudioDB");
    r.Register<WeaponConfig>("Framework::WeaponConfig");
    r.Register<WeaponUpgradeConfig>("Framework::WeaponUpgradeConfig");

    r.Register<GameObjectPool>("Framework::GameObjectPool");
    r.Register<VfxPool>("Framework::VfxPool");
    r.Register<FloatingInfoPool>("Framework::FloatingInfoPool");
    r.Register<PoolableVfx>("Framework::PoolableVfx");
    r.Register<HitSparkVfx>("Framework::HitSparkVfx");
    r.Register<LootDropVfx>("Framework::LootDropVfx");

    // Injection is registered apart from the content name, so a type that needs services must
    // appear in both lists.
    Engine::Inject::Register<Scene>(&Scene::Construct);
    Engine::Inject::Register<UpdatableGameObject>(&UpdatableGameObject::Construct);
    Engine::Inject::Register<GameObjectPool>(&GameObjectPool::Construct);
}

} // namespace Framework
