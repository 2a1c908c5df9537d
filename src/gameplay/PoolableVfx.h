// Short pooled particle effects from the effect pool: hit sparks and loot pick-up puffs (the
// kinds exist so the type-keyed pool hands out the right template).
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace Framework {

class PoolableVfx : public Engine::Component, public IPoolable {
public:
    // The particle system on the same object (looked up on first use).
    Engine::ParticleSystem* Particles();

private:
    Engine::Ref<Engine::ParticleSystem> particlesSystem;
};

class HitSparkVfx : public PoolableVfx {};
class LootDropVfx : public PoolableVfx {};

} // namespace Framework
