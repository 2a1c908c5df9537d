/*
 * Connects the pause button to App::PauseGame through a listener added in OnInit and removed in
 * OnDestroy, with two flags deciding whether a press counts.
 */
#include "ui/OverlayDialog.h"

#include "app/App.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "ui/Button.h"

namespace Framework {

void OverlayDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("pauseButton", pauseButton);
}

void OverlayDialog::OnInit() {
    // The handle doubles as a bound flag: a repeated OnInit adds no second listener.
    if (Button* button = pauseButton.Get(); button && !pauseClickHandle) {
        Engine::Ref<OverlayDialog> self(this);
        pauseClickHandle = button->OnClick.Add([self] {
            if (self) self->PressPause();
        });
    }
}

void OverlayDialog::SetPauseButtonShown(bool shown) {
    buttonShown = shown;
    if (Button* button = pauseButton.Get()) button->gameObject()->SetActive(shown);
}

void OverlayDialog::PressPause() {
    // Checked here too, because PressPause is public and can be called without the button.
    if (!buttonShown || pauseHeld) return;
    App::PauseGame(0.0f, nullptr);
}

void OverlayDialog::OnDestroy() {
    if (Button* button = pauseButton.Get(); button && pauseClickHandle) button->OnClick.Remove(pauseClickHandle);
    pauseClickHandle = 0;
    Dialog::OnDestroy();
}

} // namespace Framework
