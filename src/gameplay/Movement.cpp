/*
 * Turns stick input into walking: a tick eases a direction towards the normalized input, scales it
 * by the speed, rotates it by the camera's yaw and passes it to the character controller. The body
 * turns first, towards the motion kept from the previous tick, so facing trails movement by one
 * frame.
 */
#include "gameplay/Movement.h"

#include "gameplay/GameFeedback.h"
#include "gameplay/InputSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"

namespace Framework {

float CameraYaw(const Engine::Vector3& cameraForward) {
    Engine::Vector3 flat(cameraForward.x, 0, cameraForward.z);
    return Engine::VectorMath::SignedAngle(Engine::Vec3::Forward, flat, Engine::Vec3::Up);
}

void Movement::Awake() {
    characterController = GetComponent<Engine::CharacterController>();
    defaultMoveSpeed = moveSpeed;
}

float Movement::SmoothedMoveSpeed() const { return Engine::VectorMath::Magnitude(smoothedMoveDir); }

void Movement::Tick() {
    float dt = world()->time.deltaTime;
    InputSystem* inputSystem = InputSystem::Current();
    Engine::Vector2 input = inputSystem ? inputSystem->inputDirection() : Engine::Vector2(0.0f);
    bool idle = InputIsIdle();

    if (!idle) {
        Engine::Vector3 facing = Engine::VectorMath::Normalized(Engine::Vector3(inputMotion.x, 0, inputMotion.z));
        // A zero motion has no direction to look along, so the body keeps its rotation.
        if (facing != Engine::Vector3(0)) {
            Engine::Quaternion goal = Engine::Rotation::LookRotation(facing);
            float t = Engine::Mathf::Clamp01(dt * rotationSpeed);
            transform()->SetRotation(Engine::Rotation::Slerp(transform()->rotation(), goal, t));
        }
    }

    // Rebuilt from the default saved in Awake, so the offset doesn't pile up from frame to frame.
    moveSpeed = defaultMoveSpeed + MoveSpeedOffset;
    Engine::Vector3 d = Engine::VectorMath::Normalized(Engine::Vector3(input.x, 0, input.y));
    // At acceleration 10 a 0.02 s frame closes 0.2 of the gap; the clamp keeps frames beyond 0.1 s
    // from overshooting.
    float t = Engine::Mathf::Clamp01(dt * moveAcceleration);
    smoothedMoveDir += (d - smoothedMoveDir) * t;
    inputMotion = smoothedMoveDir * moveSpeed;
    Engine::CharacterController* controller = characterController.Get();
    // The smoothing only creeps towards zero, so the rest is cut once the controller stands still
    // without input.
    if (controller && Engine::VectorMath::SqrMagnitude(controller->velocity()) == 0.0f && idle)
        inputMotion = Engine::Vector3(0);

    float yaw = CameraYaw(GameFeedback::CameraForward());
    inputMotion = Engine::Rotation::AngleAxis(yaw, Engine::Vec3::Up) * inputMotion;
    if (controller) controller->SimpleMove(inputMotion);
}

void Movement::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("moveAcceleration", moveAcceleration);
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("MoveSpeedOffset", MoveSpeedOffset);
}

} // namespace Framework
