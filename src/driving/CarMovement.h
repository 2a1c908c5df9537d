// The car's steering and motion: constant forward speed (less 2 per unit of steering) along
// the car's +X, steering that follows the joystick's horizontal axis, and the side walls,
// which throw the car back towards the middle with a short loss of control. The road runs
// along world +X; its lateral axis is world Z.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class CarBehaviour;

class CarMovement : public Engine::Component {
public:
    // ---- content (per car; no defaults that matter)
    Engine::Ref<Engine::Transform> body;       // rolls with steering
    Engine::Ref<Engine::Transform> wheelFLeft; // the front wheels turn with steering
    Engine::Ref<Engine::Transform> wheelFRight;
    float moveSpeed = 0.0f;         // units per second, driving straight
    float steerSensitivity = 0.0f;  // rate factor of all steering smoothing
    float bodyTiltAmount = 0.0f;    // degrees of roll per unit of steering
    float maxWheelTurnAngle = 0.0f; // degrees
    float roadWidth = 0.0f;         // between the two walls
    bool controlsEnabled = false;   // false: input ignored and walls not handled

    // ---- run time
    float steerAmount = 0.0f;         // follows the joystick; ±0.8 / ±0.4 during a wall impact
    float steerAmountForSound = 0.0f; // |steerAmount| after the last input step

    Engine::Event<> OnWallSmashed;

    // Stores the owner; the road's middle line is the car's Z at this moment.
    void Init(CarBehaviour* owner);
    float RoadCenter() const { return roadCenter; }
    // Inclusive: a car exactly on a wall line touches it. The "right" wall lies at +Z.
    bool TouchingWallRight() const;
    bool TouchingWallLeft() const;
    // Speed of this frame: moveSpeed − 2 × |steerAmount|.
    float CurrentSpeed() const;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;

private:
    // d: −1 from the right wall, +1 from the left one.
    void StartWallImpact(float direction);
    void UpdateVisuals(float dt);

    Engine::Ref<CarBehaviour> carBehaviour;
    float roadCenter = 0.0f;
};

} // namespace Framework
