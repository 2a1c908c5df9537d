// A pooled group of road zombies. Setup scatters them over regionSize with Poisson-disc
// sampling (none closer than radius) and turns each within the rotation range; a chunk more
// than RenderDistanceBehindCar behind the car switches itself off, back to the pool.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace Framework {

class Smashable;

class ZombiesChunk : public Engine::Component, public IPoolable {
public:
    static constexpr float RenderDistanceBehindCar = 25.0f;
    static constexpr int RejectionSamples = 4;

    float radius = 1.0f;
    Engine::Vector2 regionSize{1, 1}; // (X, Z) from the chunk's origin
    float minZombiesRotationAngle = 0.0f, maxZombiesRotationAngle = 0.0f; // degrees

    const std::vector<Smashable*>& Zombies() const { return zombies; }
    // Lays the zombies out again and restores them; returns how many were placed.
    int Setup();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void FindZombies();
    std::vector<Smashable*> zombies; // children of this object, which outlive them
    bool found = false;
};

} // namespace Framework
