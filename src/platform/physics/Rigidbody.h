// Rigidbody: moves its game object under gravity, drag and forces in fixed steps, and
// collides the non-trigger colliders of its own object with static colliders (colliders on
// objects without a body, and kinematic bodies). Contacts push the body out and apply a
// simple restitution and Coulomb friction; contacts do not make the body spin. Bodies do not
// collide with each other. A body that stays slow for sleepDelay seconds sleeps until a force,
// a velocity change, a move or the loss of a supporting collider wakes it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace Engine {

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;         // 1/s, linear damping
    float angularDrag = 0.05f; // 1/s
    bool useGravity = true;
    bool isKinematic = false; // moved only by MovePosition/MoveRotation or its transform
    int constraints = RigidbodyConstraints::NONE;

    const Vector3& velocity() const { return linearVelocity; } // units/s
    const Vector3& angularVelocity() const { return spin; }    // radians/s, world axes
    void SetVelocity(const Vector3& v);
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;
    Quaternion rotation() const;

    // Applied at the next fixed step (see ForceMode).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force); // unit inertia
    // Moves the body to the pose at the next fixed step (a kinematic body gets the velocity
    // that covers the distance in that step).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    bool IsSleeping() const { return sleeping; }
    void Sleep();
    void WakeUp();

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    Vector3 linearVelocity{0};
    Vector3 spin{0};
    Vector3 force{0}; // accumulated F (mass·units/s²) and a (units/s²) for the step
    Vector3 acceleration{0};
    Vector3 velocityKick{0}; // impulses / mass and velocity changes for the step
    Vector3 torque{0};
    Vector3 spinKick{0};
    Vector3 movePosition{0};
    Quaternion moveRotation{1, 0, 0, 0};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool sleeping = false;
    bool registered = false;
    float restTime = 0.0f;
};

} // namespace Engine
