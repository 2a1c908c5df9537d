/*
 * Plays a splash and reports its end through a timed coroutine, which holds a Ref rather than a
 * plain pointer because the component may be gone when the wait ends.
 */
#include "enemies/DeathSplashVfx.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "platform/core/Fields.h"
#include "platform/render/ParticleSystem.h"

namespace Framework {

void DeathSplashVfx::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("deathSplashEffect", deathSplashEffect);
    f("delayOfPooling", delayOfPooling);
}

void DeathSplashVfx::Construct() {}

void DeathSplashVfx::Play() {
    if (auto* effect = deathSplashEffect.Get()) effect->Play();
    // The earlier wait is stopped first; otherwise a replay would still be cut off at the old
    // time.
    CoroutineManager::Stop(returnRoutine);
    if (CoroutineManager* host = AppBase::Coroutines()) host->Begin(ReturnRoutine(this, delayOfPooling), returnRoutine);
}

Engine::Routine DeathSplashVfx::ReturnRoutine(Engine::Ref<DeathSplashVfx> self, float delay) {
    co_await Engine::WaitForSeconds(delay);
    if (!self) co_return;
    if (auto* effect = self->deathSplashEffect.Get()) effect->Stop();
    // The handle is cleared before the event, since a handler may call Play again and store a new
    // one.
    self->returnRoutine.Reset();
    self->OnFinish.Raise(self.Get());
}

} // namespace Framework
