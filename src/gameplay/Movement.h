// Walking on foot: the input, smoothed, turned by the camera's yaw and handed to the character
// controller. Any deflection of the stick walks at full speed; only the smoothing makes starts
// and stops gradual. An updatable: the update service ticks it once per frame.
#pragma once

#include "app/IUpdatable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {
class CharacterController;
}

namespace Framework {

class Movement : public Engine::Component, public IUpdatable {
public:
    float moveAcceleration = 10.0f; // 1/s: how fast the smoothed direction follows the input
    float moveSpeed = 5.0f;         // units/s; DefaultMoveSpeed + MoveSpeedOffset every frame
    float rotationSpeed = 1000.0f;  // factor of the turn towards the walking direction
    float MoveSpeedOffset = 0.0f;   // tuning hook added to the default speed

    float DefaultMoveSpeed() const { return defaultMoveSpeed; }
    // Length of the smoothed direction, 0..1.
    float SmoothedMoveSpeed() const;
    const Engine::Vector3& SmoothedMoveDir() const { return smoothedMoveDir; }
    // The last motion handed to the character controller (units/s, world).
    const Engine::Vector3& InputMotion() const { return inputMotion; }

    void Tick() override;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::CharacterController> characterController;
    Engine::Vector3 smoothedMoveDir{0};
    Engine::Vector3 inputMotion{0};
    float defaultMoveSpeed = 5.0f;
};

// The camera's yaw about world up (degrees): the signed angle from world forward to the
// camera's forward flattened onto the ground.
float CameraYaw(const Engine::Vector3& cameraForward);

} // namespace Framework
