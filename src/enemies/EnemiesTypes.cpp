/*
 * Makes the enemies' classes known by name to the shared type registry, and one of them to
 * injection as well.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/AnimationClipTextureBaker.h"
#include "enemies/BakedAnimationInfo.h"
#include "enemies/CrowdField.h"
#include "enemies/DeathSplashVfx.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyAnimationRelay.h"
#include "enemies/FakeZombieRunner.h"
#include "enemies/HordeAnimationManager.h"
#include "enemies/MultipleAnimationClipTextureBaker.h"
#include "enemies/ZombieMaterialController.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "enemies/ZombieRenderManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterEnemiesTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    // The string is the key the type is found by and does not follow the C++ name: after renaming
    // a class, keep its string, or content that uses the old key no longer matches.
    r.Register<DeathSplashVfx>("Framework::DeathSplashVfx");
    r.Register<Enemy>("Framework::Enemy");
    r.Register<EnemyAnimationRelay>("Framework::EnemyAnimationRelay");
    r.Register<FakeZombieRunner>("Framework::FakeZombieRunner");
    r.Register<BakedAnimationInfo>("Framework::BakedAnimationInfo");
    r.Register<ZombieMaterialController>("Framework::ZombieMaterialController");
    r.Register<ZombieMaterialControllerV2>("Framework::ZombieMaterialControllerV2");
    r.Register<HordeAnimationManager>("Framework::HordeAnimationManager");
    r.Register<ZombieRenderManager>("Framework::ZombieRenderManager");
    r.Register<CrowdField>("Framework::CrowdField");
    r.Register<MultipleAnimationClipTextureBaker>("Framework::MultipleAnimationClipTextureBaker");
    r.Register<AnimationClipTextureBaker>("Framework::AnimationClipTextureBaker");
    // DeathSplashVfx is the one type here that also gets an injection method. It is passed as a
    // member pointer, so a change to the parameters of Construct has to suit this call too.
    Engine::Inject::Register<DeathSplashVfx>(&DeathSplashVfx::Construct);
}

} // namespace Framework
