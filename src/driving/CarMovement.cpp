/*
 * Moves the car and poses its body and front wheels once per frame. Update eases a steering value
 * towards the input, checks the walls, moves the car, then poses the visuals from that same
 * steering value. A wall hit takes the controls away and lets two tweens in a row drive the
 * steering value before input gets it back. Init has to come first: the walls are measured from
 * the middle line it stores, and Update does nothing without an owner.
 */
#include "driving/CarMovement.h"

#include "app/Scene.h"
#include "driving/CarBehaviour.h"
#include "gameplay/InputSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <cmath>

namespace Framework {
namespace {
// Component-wise interpolation along the shorter arc, normalised (not spherical).
Engine::Quaternion Nlerp(const Engine::Quaternion& a, Engine::Quaternion b, float t) {
    t = Engine::Mathf::Clamp01(t);
    // A quaternion and its negative are the same rotation. A negative dot product means the other
    // sign is nearer, so b is flipped to avoid turning the long way round.
    if (glm::dot(a, b) < 0.0f) b = -b;
    Engine::Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(q);
}
} // namespace

void CarMovement::Init(CarBehaviour* owner) {
    carBehaviour = owner;
    roadCenter = transform()->position().z;
}

// With the middle at Z 0 and a road width of 8, the walls are at Z 4 and −4. The car's position is
// tested, not its outline.
bool CarMovement::TouchingWallRight() const { return transform()->position().z >= roadCenter + roadWidth * 0.5f; }
bool CarMovement::TouchingWallLeft() const { return transform()->position().z <= roadCenter - roadWidth * 0.5f; }
float CarMovement::CurrentSpeed() const { return moveSpeed - 2.0f * std::fabs(steerAmount); }

void CarMovement::Update() {
    CarBehaviour* owner = carBehaviour.Get();
    if (!Scene::GameReady() || !owner || !owner->DriveStarted()) return;
    float dt = world()->time.deltaTime;
    if (controlsEnabled) {
        InputSystem* input = InputSystem::Current();
        float x = input ? input->inputDirection().x : 0.0f;
        // Closes a share of the gap each frame: at dt 0.02 and a sensitivity of 5 that is 10%, so
        // steering 0 with input 1 becomes 0.1. The clamp stops a long frame from overshooting the
        // input.
        steerAmount += (x - steerAmount) * Engine::Mathf::Clamp01(dt * steerSensitivity);
        // Not updated during a wall impact, so the engine pitch keeps its last value while the
        // tweens swing steerAmount.
        steerAmountForSound = std::fabs(steerAmount);
    }
    if (TouchingWallRight())
        StartWallImpact(-1.0f);
    else if (TouchingWallLeft())
        StartWallImpact(1.0f);
    Engine::Transform* t = transform();
    t->Translate(t->right() * (CurrentSpeed() * dt), Engine::Space::Self);
    UpdateVisuals(dt);
}

void CarMovement::UpdateVisuals(float dt) {
    Engine::Transform* t = transform();
    if (Engine::Transform* b = body.Get()) {
        float yaw = Engine::Rotation::EulerAngles(t->rotation()).y;
        Engine::Quaternion target = Engine::Rotation::Euler(bodyTiltAmount * steerAmount, yaw, 0.0f);
        // The body follows ten times as fast as the car turns: at a sensitivity of 5 and dt 0.01
        // it closes 50% of its gap, the car 5% and the wheels 7.5%.
        b->SetRotation(Nlerp(b->rotation(), target, steerSensitivity * 10.0f * dt));
    }
    Engine::Quaternion carTarget = Engine::Rotation::Euler(0.0f, maxWheelTurnAngle * 0.6f * steerAmount, 0.0f);
    t->SetLocalRotation(Nlerp(t->rotation(), carTarget, steerSensitivity * dt));
    // The wheels turn further than the car: with a maximum of 30 degrees and steering 0.5 they aim
    // at 19.5 degrees, the car at 9.
    Engine::Quaternion wheelTarget = Engine::Rotation::Euler(0.0f, steerAmount * maxWheelTurnAngle * 1.3f, 0.0f);
    for (Engine::Transform* wheel : {wheelFLeft.Get(), wheelFRight.Get()})
        if (wheel) wheel->SetRotation(Nlerp(wheel->rotation(), wheelTarget, steerSensitivity * 1.5f * dt));
}

void CarMovement::StartWallImpact(float d) {
    if (!controlsEnabled) return; // an impact in progress has the controls
    // Cleared at once, so that the following frames neither read input nor start another impact
    // while the car is still at the wall.
    controlsEnabled = false;
    Engine::Transform* t = transform();
    Engine::Tween::MoveZ(*t, t->position().z + 0.8f * d, 0.2f).SetEase(Engine::Ease::OutSine);
    OnWallSmashed.Raise();
    Engine::Ref<CarMovement> self(this);
    auto steer = [self](float to, float duration) {
        return Engine::Tween::To([self] { return self ? self->steerAmount : 0.0f; },
                                 [self](float v) {
                                     if (self) self->steerAmount = v;
                                 },
                                 to, duration)
            .SetEase(Engine::Ease::Linear)
            .SetTarget(self.Get());
    };
    // From the right wall d is −1: steering goes to 0.8, then to 0.4, each in 0.1 s, which
    // together match the 0.2 s sideways push. It is not brought back to 0; input eases it on from
    // 0.4.
    steer(-0.8f * d, 0.1f).OnComplete([self, steer, d] {
        if (!self) return;
        steer(-0.4f * d, 0.1f).OnComplete([self] {
            if (self) self->controlsEnabled = true;
        });
    });
}

void CarMovement::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("body", body);
    f("wheelFLeft", wheelFLeft);
    f("wheelFRight", wheelFRight);
    f("moveSpeed", moveSpeed);
    f("steerSensitivity", steerSensitivity);
    f("bodyTiltAmount", bodyTiltAmount);
    f("maxWheelTurnAngle", maxWheelTurnAngle);
    f("roadWidth", roadWidth);
    f("controlsEnabled", controlsEnabled);
}

} // namespace Framework
