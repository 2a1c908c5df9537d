/*
 * Turns the car's state into sparks, skid marks and engine sound. Init ties it to an owner and
 * subscribes to the start of the drive, which switches on the skid marks and the engine loop.
 * Everything else is polled from the owner's movement: wall contact in the physics step, steering
 * in the frame update.
 */
#include "driving/CarEffects.h"

#include "audio/SoundEffect.h"
#include "driving/CarBehaviour.h"
#include "driving/CarMovement.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

namespace Framework {

void CarEffects::Init(CarBehaviour* owner) {
    carBehaviour = owner;
    // With a null owner nothing is subscribed, and both update methods return early.
    if (!owner) return;
    drivingStartedHandle = owner->OnDrivingStarted.Add([this] { OnDrivingStarted(); });
}

void CarEffects::OnDestroy() {
    if (CarBehaviour* owner = carBehaviour.Get(); owner && drivingStartedHandle)
        owner->OnDrivingStarted.Remove(drivingStartedHandle);
}

void CarEffects::OnDrivingStarted() {
    if (Engine::GameObject* skid = skidmarksEffect.Get()) skid->SetActive(true);
    if (Engine::AudioSource* engine = engineLoop.Get()) engine->Play();
}

void CarEffects::FixedUpdate() {
    CarBehaviour* owner = carBehaviour.Get();
    CarMovement* movement = owner ? owner->Movement() : nullptr;
    if (!movement) return;
    // The sound does not depend on the particles: it plays even if that side has no particle
    // system.
    auto sparks = [this](Engine::ParticleSystem* ps) {
        if (ps) ps->Emit(sparksEmitionAmount);
        if (OrrinAudio::SoundEffect* sfx = sparksSfx.Get()) sfx->Play(1.0f);
    };
    if (movement->TouchingWallLeft()) sparks(sparksRightPs.Get());
    if (movement->TouchingWallRight()) sparks(sparksLeftPs.Get());
}

void CarEffects::Update() {
    CarBehaviour* owner = carBehaviour.Get();
    Engine::AudioSource* engine = engineLoop.Get();
    CarMovement* movement = owner ? owner->Movement() : nullptr;
    if (!engine || !movement) return;
    // At time scale 1 the pitch is 1.0 driving straight and 1.2 at a steering amount of 0.8; at
    // time scale 0.5 those become 0.5 and 0.6.
    engine->pitch = world()->time.timeScale * (1.0f + 0.25f * movement->steerAmountForSound);
}

void CarEffects::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("sparksLeftPs", sparksLeftPs);
    f("sparksRightPs", sparksRightPs);
    f("sparksEmitionAmount", sparksEmitionAmount);
    f("skidmarksEffect", skidmarksEffect);
    f("sparksSfx", sparksSfx);
    f("engineLoop", engineLoop);
}

} // namespace Framework
