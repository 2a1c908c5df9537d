// Value types of the particle system's modules: random ranges, gradients, curves and bursts.
#pragma once

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

#include <vector>

namespace Engine {

// A value picked uniformly in [min, max] per particle. Content may give only one of the two
// for a constant: {"min": 2} or {"max": 2}.
struct ParticleRange {
    float min = 0, max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Evaluate(float t01) const { return min + (max - min) * t01; }
    void Fields(FieldVisitor& f);
};

struct GradientKey {
    float time = 0; // 0..1 of the particle's life
    Color color{1};
    void Fields(FieldVisitor& f);
};

// Colour (alpha included) interpolated linearly between keys sorted by time; white without keys.
struct ParticleGradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
    void Fields(FieldVisitor& f);
};

struct CurveKey {
    float time = 0;
    float value = 1;
    void Fields(FieldVisitor& f);
};

// Value interpolated linearly between keys sorted by time; 1 without keys.
struct ParticleCurve {
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
    void Fields(FieldVisitor& f);
};

// `count` particles at `time` seconds into each cycle of the system, repeated `cycles` times
// `interval` seconds apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    void Fields(FieldVisitor& f);
};

enum class ParticleSimulationSpace { Local, World };
inline EnumNames EnumNamesOf(ParticleSimulationSpace) {
    static const char* n[] = {"Local", "World"};
    return {n, 2};
}

enum class ParticleShapeType { Sphere, Cone, Box };
inline EnumNames EnumNamesOf(ParticleShapeType) {
    static const char* n[] = {"Sphere", "Cone", "Box"};
    return {n, 3};
}

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleMainModule {
    float duration = 5.0f; // seconds of one emission cycle
    bool loop = true;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    Color startColor{1};
    float gravityModifier = 0.0f; // multiples of 9.81 m/s² downwards
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    void Fields(FieldVisitor& f);
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
    void Fields(FieldVisitor& f);
};

// Where particles start and where they head (local space of the system): a sphere emits
// outwards from inside it, a cone from its base disc along +Z spreading by `angle`, a box from
// inside it along +Z. Disabled: from the origin along +Z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f; // degrees
    Vector3 boxSize{1};
    void Fields(FieldVisitor& f);
};

struct ParticleColorOverLifetime {
    bool enabled = false;
    ParticleGradient color;
    void Fields(FieldVisitor& f);
};

struct ParticleSizeOverLifetime {
    bool enabled = false;
    ParticleCurve size;
    void Fields(FieldVisitor& f);
};

struct Particle {
    Vector3 position{0}; // in the simulation space
    Vector3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color{1};
};

} // namespace Engine
