// ParticleSystem: CPU particles drawn as camera-facing quads. Modules follow the engine's
// particle system: main (duration, looping, start values, gravity, space), emission (rate and
// bursts), shape, colour and size over lifetime. Storage is reserved for the capacity when the
// system plays, so simulation does not allocate per frame.
//
// Particles simulate on scaled frame time (unscaled with main.useUnscaledTime) whenever any are
// alive, even after Stop; a system that is not looping stops playing once its duration has
// passed and its last particle died. The quality level's particle scale multiplies emission
// and capacity.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/ParticleTypes.h"
#include "platform/render/Texture2D.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ParticleSystem : public Component {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    Ref<Texture2D> texture; // null: a soft round dot
    int sortingOrder = 0;
    int randomSeed = 0;     // 0: seeded from the engine's random generator

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (scaled by quality), playing or not.
    void Emit(int count);
    // Advances the system by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing && !paused; }
    bool isEmitting() const { return playing && emitting && !paused; }
    bool isPaused() const { return paused; }
    bool isStopped() const { return !playing && particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    float time() const { return cycleTime; }
    // Maximum live particles: main.maxParticles scaled by quality, rounded up.
    int capacity() const;
    const std::vector<Particle>& Particles() const { return particles; }

    // World position of a particle and its current size and colour (lifetime modules applied).
    Vector3 WorldPosition(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    void Fields(FieldVisitor& f) override;

    int renderSlot = -1;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float QualityScale() const;
    void EmitScaled(float amount, float& remainder);
    void EmitNow(int count);
    void EmitBursts(float from, float to);
    float NextFloat();
    std::vector<ParticleSystem*> ChildSystems() const;

    std::vector<Particle> particles;
    bool playing = false;
    bool emitting = false;
    bool paused = false;
    float cycleTime = 0;
    float rateRemainder = 0;
    float burstRemainder = 0;
    float emitRemainder = 0;
    std::uint32_t rng = 0x9E3779B9u;
};

} // namespace Engine
