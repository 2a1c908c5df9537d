// The area of the on-screen joystick. Hide/Show change only its visibility (the joystick keeps
// working). The player's input system listens to its close and releases the joystick.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
}

namespace Framework {

class JoystickDialog : public Dialog {
public:
    void Hide();
    void Show();

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
};

} // namespace Framework
