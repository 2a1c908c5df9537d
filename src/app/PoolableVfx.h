// Short pooled particle effects of the effect pool: hit sparks, loot pick-up puffs and the
// break-apart bursts. Setup plays the effect at a position and frees the item (deactivates it)
// once the particle system's duration has passed. The kinds exist so the type-keyed pool hands
// out the right template.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {
class ParticleSystem;
}

namespace Framework {

class PoolableVfx : public Engine::Component, public IPoolable {
public:
    // The particle system on the same object (looked up on first use).
    Engine::ParticleSystem* Particles();

    void Setup(const Engine::Vector3& position);

private:
    Engine::Ref<Engine::ParticleSystem> particlesSystem;
    unsigned plays = 0; // a recycled item ignores the end of its previous play
};

class HitSparkVfx : public PoolableVfx {};
class LootDropVfx : public PoolableVfx {};

} // namespace Framework
