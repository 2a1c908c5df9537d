#include "gameplay/WeaponSystem.h"

#include "platform/core/Log.h"

namespace Framework {
namespace {
Engine::Ref<WeaponSystem> instance;
}

WeaponSystem* WeaponSystem::Instance() { return instance.Get(); }

void WeaponSystem::Construct(Infrastructure::Services::IBoostsService* service) { boostsService = service; }

void WeaponSystem::Awake() {
    if (WeaponSystem* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("WeaponSystem already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

} // namespace Framework
