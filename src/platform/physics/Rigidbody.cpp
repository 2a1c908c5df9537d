/*
 * Collects what callers ask of a rigid body between fixed steps; Physics::Impl::StepBody consumes
 * it. Forces, kicks and requested poses add up or wait in fields that the step reads and clears.
 * Since the step skips sleeping dynamic bodies, requests that should move the body also wake it.
 * Enabling and disabling register and unregister it with the world's physics module.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace Engine {

void Rigidbody::SetVelocity(const Vector3& v) {
    linearVelocity = v;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    spin = w;
    WakeUp();
}

Vector3 Rigidbody::position() const { return transform() ? transform()->position() : Vec3::Zero; }
Quaternion Rigidbody::rotation() const { return transform() ? transform()->rotation() : IdentityRotation(); }

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        force += f;
        break;
    case ForceMode::Acceleration:
        acceleration += f;
        break;
    case ForceMode::Impulse:
        // An impulse becomes a velocity change at once, using the current mass: 6 on mass 2 adds 3
        // units/s. Without a positive mass it adds nothing.
        velocityKick += mass > 0.0f ? f / mass : Vec3::Zero;
        break;
    case ForceMode::VelocityChange:
        velocityKick += f;
        break;
    }
    // A zero force leaves a sleeping body asleep, so calling this every frame with no input does
    // not keep it awake.
    if (f != Vec3::Zero) WakeUp();
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    // Unit inertia per unit mass: torque acts on the angular velocity like force on the velocity.
    switch (mode) {
    case ForceMode::Force:
        torque += t;
        break;
    case ForceMode::Acceleration:
        // The step divides torque by the mass, so multiplying here cancels it out.
        torque += t * mass;
        break;
    case ForceMode::Impulse:
        spinKick += mass > 0.0f ? t / mass : Vec3::Zero;
        break;
    case ForceMode::VelocityChange:
        spinKick += t;
        break;
    }
    if (t != Vec3::Zero) WakeUp();
}

void Rigidbody::MovePosition(const Vector3& p) {
    movePosition = p;
    hasMovePosition = true;
    WakeUp();
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation = q;
    hasMoveRotation = true;
    WakeUp();
}

void Rigidbody::Sleep() {
    sleeping = true;
    linearVelocity = spin = Vec3::Zero;
}

void Rigidbody::WakeUp() {
    sleeping = false;
    // The full sleepDelay has to pass again before the body can fall asleep.
    restTime = 0.0f;
}

void Rigidbody::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("mass", mass);
    f("drag", drag);
    f("angularDrag", angularDrag);
    f("useGravity", useGravity);
    f("isKinematic", isKinematic);
    f("constraints", constraints);
}

void Rigidbody::OnEnable() {
    if (Physics* p = Physics::Of(this)) p->Register(this);
}

void Rigidbody::OnDisable() {
    if (World* w = world())
        if (Physics* p = w->GetModule<Physics>()) p->Unregister(this);
    // A pooled body comes back at rest.
    linearVelocity = spin = force = acceleration = velocityKick = torque = spinKick = Vec3::Zero;
    hasMovePosition = hasMoveRotation = false;
}

} // namespace Engine
