// The player's walking input of this frame (x = right, y = forward): the engine's axes
// "Horizontal"/"Vertical" when either is not 0. One per scene, reachable as Current.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Framework {

class InputSystem : public Engine::Component {
public:
    static InputSystem* Current();

    Engine::Vector2 inputDirection() const { return direction; }
    // Releases the input: the direction becomes zero.
    void ResetInput();

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Vector2 direction{0.0f};
};

} // namespace Framework
