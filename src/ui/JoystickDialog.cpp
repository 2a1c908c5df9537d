/*
 * Shows and hides the joystick through its canvas group's alpha alone, without touching the
 * object's active state or the dialog's open state.
 */
#include "ui/JoystickDialog.h"

#include "platform/core/Fields.h"
#include "platform/ui/CanvasGroup.h"

namespace Framework {

void JoystickDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("canvasGroup", canvasGroup);
}

void JoystickDialog::Hide() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.0f);
}

void JoystickDialog::Show() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
}

} // namespace Framework
