// The player's walking input of this frame (x = right, y = forward): the floating joystick's
// direction, replaced by the engine's axes "Horizontal"/"Vertical" (WASD, arrows, stick) when
// either is not 0. One per scene, reachable as Current. Closing the joystick's dialog (pause,
// cinematics) releases the input, so no stale direction survives.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace Framework {

class FloatingJoystick;
class JoystickDialog;

class InputSystem : public Engine::Component {
public:
    // Without one set in content, the first joystick of the scene is used.
    Engine::Ref<FloatingJoystick> floatingJoystick;

    static InputSystem* Current();

    Engine::Vector2 inputDirection() const { return direction; }
    // True when the input is the zero vector (squared length below 1e-10).
    bool IsIdle() const;
    // Releases the joystick (as a pointer-up) and zeroes the direction.
    void ResetInput();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    FloatingJoystick* Joystick();
    Engine::Vector2 direction{0.0f};
    bool searchedJoystick = false;
    Engine::Ref<JoystickDialog> joystickDialog;
    Engine::EventHandle dialogCloseHandle = 0;
};

// The player is not steering: no input system, or its direction is zero.
bool InputIsIdle();

} // namespace Framework
