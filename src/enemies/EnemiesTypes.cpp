#include "enemies/EnemiesTypes.h"

#include "enemies/DeathSplashVfx.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterEnemiesTypes() {
    Engine::TypeRegistry::Instance().Register<DeathSplashVfx>("Framework::DeathSplashVfx");
    Engine::Inject::Register<DeathSplashVfx>(&DeathSplashVfx::Construct);
}

} // namespace Framework
