#include "gameplay/InputSystem.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace Framework {
namespace {
Engine::Ref<InputSystem> current;
}

InputSystem* InputSystem::Current() { return current.Get(); }

void InputSystem::Awake() { current = this; }

void InputSystem::ResetInput() { direction = Engine::Vector2(0.0f); }

void InputSystem::Update() {
    Engine::Input& input = Engine::Input::Of(*world());
    float horizontal = input.GetAxis("Horizontal");
    float vertical = input.GetAxis("Vertical");
    direction = Engine::Vector2(0.0f);
    if (horizontal != 0.0f || vertical != 0.0f) direction = Engine::Vector2(horizontal, vertical);
}

} // namespace Framework
