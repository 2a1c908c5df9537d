// The area of the on-screen joystick. Hide/Show change only its visibility (the joystick keeps
// working); closing it releases the player's input so no stale direction survives.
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

protected:
    void BeforeClose() override;

private:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
};

} // namespace Framework
