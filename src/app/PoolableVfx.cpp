/*
 * Plays a particle effect at a position and frees its object after a delay, counting plays so an
 * old timer cannot end a newer play.
 */
#include "app/PoolableVfx.h"

#include "app/Async.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Framework {

Engine::ParticleSystem* PoolableVfx::Particles() {
    if (!particlesSystem) particlesSystem = GetComponent<Engine::ParticleSystem>();
    return particlesSystem.Get();
}

void PoolableVfx::Setup(const Engine::Vector3& position) {
    gameObject()->SetActive(true);
    transform()->SetPosition(position);
    Engine::ParticleSystem* particles = Particles();
    float duration = 0.0f;
    if (particles) {
        particles->Clear();
        particles->Play();
        duration = particles->main.duration;
    }
    unsigned play = ++plays;
    Engine::Ref<PoolableVfx> self(this);
    Async::Delay(duration, [self, play] {
        // The object may be destroyed or reused during the delay. If the timer of play 1 fires
        // after play 2 began, 1 differs from 2 and the object stays active.
        if (self && self->plays == play) self->gameObject()->SetActive(false);
    });
}

} // namespace Framework
