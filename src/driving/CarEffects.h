// The car's sparks, skid marks and engine: sparks and their sound every physics step while a
// wall is touched, the skid marks and the engine loop from the start of the drive, and an
// engine pitch that rises with steering (and stops with the game's time scale).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Engine {
class AudioSource;
class ParticleSystem;
} // namespace Engine

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class CarBehaviour;

class CarEffects : public Engine::Component {
public:
    // Named after the car's own sides: its left side faces +Z, where the "right" wall lies.
    Engine::Ref<Engine::ParticleSystem> sparksLeftPs;
    Engine::Ref<Engine::ParticleSystem> sparksRightPs;
    int sparksEmitionAmount = 0; // particles per physics step while a wall is touched
    Engine::Ref<Engine::GameObject> skidmarksEffect;
    Engine::Ref<OrrinAudio::SoundEffect> sparksSfx; // optional
    Engine::Ref<Engine::AudioSource> engineLoop;    // optional

    // Stores the owner and listens for the start of its drive.
    void Init(CarBehaviour* owner);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDrivingStarted();
    Engine::Ref<CarBehaviour> carBehaviour;
    Engine::EventHandle drivingStartedHandle = 0;
};

} // namespace Framework
