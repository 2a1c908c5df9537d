/*
 * Waits for the scene to be ready, finds the tutorial dialog and hooks a handler to its completion
 * event that turns on the car's controls. The handle kept from that hook lets OnDestroy take it
 * off again.
 */
#include "driving/EnableCarControlsOnTutorialFinish.h"

#include "app/Scene.h"
#include "driving/CarMovement.h"
#include "driving/CarTutorialDialog.h"
#include "platform/core/Log.h"
#include "ui/UIManager.h"

namespace Framework {

void EnableCarControlsOnTutorialFinish::Start() {
    Engine::Ref<EnableCarControlsOnTutorialFinish> self(this);
    Scene::Ready([self] {
        if (!self) return;
        Engine::Ref<CarMovement> movement(self->GetComponent<CarMovement>());
        auto* ui = dynamic_cast<UIManager*>(IDialogManager::Current());
        CarTutorialDialog* dialog = ui ? ui->GetDialog<CarTutorialDialog>() : nullptr;
        if (!movement || !dialog) {
            Engine::Log::Error("EnableCarControlsOnTutorialFinish: needs a CarMovement beside it and a "
                               "CarTutorialDialog in the scene",
                               self.Get());
            return;
        }
        self->tutorial = dialog;
        // The handler tests its own Ref to the movement when the event fires, since the car may be
        // gone by then.
        self->completedHandle = dialog->OnTutorialCompleted.Add([movement] {
            if (movement) movement->controlsEnabled = true;
        });
    });
}

void EnableCarControlsOnTutorialFinish::OnDestroy() {
    // The handle is still zero if the lookup in Start failed, so there is nothing to remove.
    if (CarTutorialDialog* dialog = tutorial.Get(); dialog && completedHandle)
        dialog->OnTutorialCompleted.Remove(completedHandle);
}

} // namespace Framework
