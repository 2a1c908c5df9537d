/*
 * Works out one walking direction per frame from the joystick and the engine's axes and offers it
 * through a scene-wide current instance. Update overwrites the direction each frame, and the
 * dialog's close event clears it through ResetInput.
 */
#include "gameplay/InputSystem.h"

#include "gameplay/FloatingJoystick.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "ui/JoystickDialog.h"

namespace Framework {
namespace {
// A Ref and not an owner: Awake sets it, and OnDestroy clears it.
Engine::Ref<InputSystem> current;
}

InputSystem* InputSystem::Current() { return current.Get(); }

bool InputIsIdle() {
    InputSystem* input = InputSystem::Current();
    return !input || input->IsIdle();
}

void InputSystem::Awake() { current = this; }

void InputSystem::Start() {
    JoystickDialog* dialog = FindObjectOfType<JoystickDialog>(true);
    if (!dialog) return;
    joystickDialog = dialog;
    // The handler captures a Ref and tests it, so a close event after this component is gone does
    // nothing.
    Engine::Ref<InputSystem> self(this);
    dialogCloseHandle = dialog->OnBeforeClose.Add([self] {
        if (self) self->ResetInput();
    });
}

void InputSystem::OnDestroy() {
    // A newer instance may already have taken the place, and that one must stay current.
    if (current.Get() == this) current = nullptr;
    if (JoystickDialog* dialog = joystickDialog.Get()) dialog->OnBeforeClose.Remove(dialogCloseHandle);
}

// The limit equals a length of 0.00001: (0.000005, 0) gives 2.5e-11 and counts as idle.
bool InputSystem::IsIdle() const { return direction.x * direction.x + direction.y * direction.y < 1e-10f; }

FloatingJoystick* InputSystem::Joystick() {
    if (!floatingJoystick && !searchedJoystick) {
        // Set before the search, so a scene without a joystick is searched once and not every
        // frame.
        searchedJoystick = true;
        floatingJoystick = FindObjectOfType<FloatingJoystick>(true);
    }
    return floatingJoystick.Get();
}

void InputSystem::ResetInput() {
    if (FloatingJoystick* joystick = Joystick()) joystick->Release();
    direction = Engine::Vector2(0.0f);
}

void InputSystem::Update() {
    Engine::Input& input = Engine::Input::Of(*world());
    float horizontal = input.GetAxis("Horizontal");
    float vertical = input.GetAxis("Vertical");
    FloatingJoystick* joystick = Joystick();
    direction = joystick ? joystick->Direction() : Engine::Vector2(0.0f);
    if (horizontal != 0.0f || vertical != 0.0f) direction = Engine::Vector2(horizontal, vertical);
}

void InputSystem::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("floatingJoystick", floatingJoystick);
}

} // namespace Framework
