/*
 * Looks the particle system up on first request and caches it; a failed lookup is retried.
 */
#include "gameplay/PoolableVfx.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Framework {

Engine::ParticleSystem* PoolableVfx::Particles() {
    if (!particlesSystem) particlesSystem = GetComponent<Engine::ParticleSystem>();
    return particlesSystem.Get();
}

} // namespace Framework
