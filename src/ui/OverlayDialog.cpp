#include "ui/OverlayDialog.h"

#include "app/App.h"
#include "platform/core/Fields.h"
#include "ui/Button.h"

namespace Framework {

void OverlayDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("pauseButton", pauseButton);
}

void OverlayDialog::OnInit() {
    if (Button* button = pauseButton.Get(); button && !pauseClickHandle)
        pauseClickHandle = button->OnClick.Add([] { App::PauseGame(0.0f, nullptr); });
}

void OverlayDialog::OnDestroy() {
    if (Button* button = pauseButton.Get(); button && pauseClickHandle) button->OnClick.Remove(pauseClickHandle);
    pauseClickHandle = 0;
    Dialog::OnDestroy();
}

} // namespace Framework
