// CharacterController: a capsule moved by code that slides along non-trigger colliders,
// climbs steps up to stepOffset and walkable slopes up to slopeLimit, and keeps skinWidth
// between itself and what it touches. It is a collider too: triggers see it, rigid bodies
// bounce off it, queries return it. Moves resolve against colliders as the physics world last
// synced them (see Physics::SyncTransforms).
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class CharacterController final : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f;            // end to end, along world up
    float skinWidth = 0.08f;        // gap kept to other colliders
    float stepOffset = 0.3f;        // highest step climbed, units
    float slopeLimit = 45.0f;       // steepest walkable slope, degrees
    float minMoveDistance = 0.001f; // shorter moves are ignored

    // Moves by `motion` (world units) with collisions; returns where it touched.
    CollisionFlags Move(const Vector3& motion);
    // Walks with `speed` (units/s, its y ignored) for this frame's deltaTime, with gravity
    // building up while not grounded. Returns isGrounded.
    bool SimpleMove(const Vector3& speed);

    // Displacement of the last move divided by the frame time; exactly zero when it stood still.
    const Vector3& velocity() const { return lastVelocity; }
    bool isGrounded() const { return (flags & COLLISION_BELOW) != 0; }
    CollisionFlags collisionFlags() const { return flags; }

    void Fields(FieldVisitor& f) override;

protected:
    void BuildShape(const Transform& t, ColliderShape& out) const override;
    void ShapeParams(float* out) const override;

private:
    friend class Physics;
    Vector3 lastVelocity{0};
    float fallSpeed = 0.0f; // units/s, SimpleMove's gravity
    CollisionFlags flags = COLLISION_NONE;
};

} // namespace Engine
