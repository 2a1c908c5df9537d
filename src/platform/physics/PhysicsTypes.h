// Small value types of the physics module: layer masks, force modes, hits and collisions.
// Collider and Rigidbody pointers inside hits and collisions are valid for the duration of the
// call that hands them out; keep a Ref<Collider> to hold on to one.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

inline constexpr int LAYER_COUNT = 32;

namespace LayerMask {
inline constexpr std::uint32_t ALL = 0xFFFFFFFFu;
inline constexpr std::uint32_t NONE = 0u;
// Mask of one layer; 0 for an index outside 0..31.
inline constexpr std::uint32_t Of(int layer) { return layer >= 0 && layer < LAYER_COUNT ? (1u << layer) : 0u; }
inline constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }
} // namespace LayerMask

// How Rigidbody::AddForce interprets its vector; all of them apply at the next fixed step.
enum class ForceMode {
    Force,          // mass·units/s², spread over the step: Δv = F / m · dt
    Acceleration,   // units/s², mass ignored: Δv = a · dt
    Impulse,        // mass·units/s, at once: Δv = J / m
    VelocityChange, // units/s, at once, mass ignored: Δv = v
};

// Rigidbody::constraints bits (the values content uses).
namespace RigidbodyConstraints {
inline constexpr int NONE = 0;
inline constexpr int FREEZE_POSITION_X = 2;
inline constexpr int FREEZE_POSITION_Y = 4;
inline constexpr int FREEZE_POSITION_Z = 8;
inline constexpr int FREEZE_ROTATION_X = 16;
inline constexpr int FREEZE_ROTATION_Y = 32;
inline constexpr int FREEZE_ROTATION_Z = 64;
inline constexpr int FREEZE_POSITION = 14;
inline constexpr int FREEZE_ROTATION = 112;
inline constexpr int FREEZE_ALL = 126;
} // namespace RigidbodyConstraints

// Where CharacterController::Move touched something (bits).
enum CollisionFlags : std::uint8_t {
    COLLISION_NONE = 0,
    COLLISION_SIDES = 1,
    COLLISION_ABOVE = 2,
    COLLISION_BELOW = 4
};

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};       // points from the other collider towards this one
    float separation = 0.0f; // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter of the components of both objects; seen from the receiver.
struct Collision {
    Collider* collider = nullptr;   // the other object's collider
    Rigidbody* rigidbody = nullptr; // the other object's body, null for a static collider
    Vector3 relativeVelocity{0};    // the other object's velocity minus the receiver's, at first contact
    int contactCount = 1;
    ContactPoint contact;

    GameObject* gameObject() const;
    Transform* transform() const;
    int layer() const; // layer of the other object
    const ContactPoint& GetContact(int index) const { return contact; }
};

} // namespace Engine
