// The blood splash of a smashed road zombie, from the splash pool. Play starts the effect and
// a return routine on the application's host; after delayOfPooling seconds the effect stops
// and OnFinish tells the pool to take it back. Playing again restarts the wait.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/RoutineScheduler.h"

namespace Engine {
class ParticleSystem;
}

namespace Framework {

class DeathSplashVfx : public Engine::Component, public IPoolable {
public:
    Engine::Ref<Engine::ParticleSystem> deathSplashEffect;
    float delayOfPooling = 1.0f; // seconds from Play until the splash returns

    Engine::Event<DeathSplashVfx*> OnFinish;

    void Construct();
    void Play();

    void Fields(Engine::FieldVisitor& f) override;

private:
    static Engine::Routine ReturnRoutine(Engine::Ref<DeathSplashVfx> self, float delay);
    Engine::RoutineHandle returnRoutine;
};

} // namespace Framework
