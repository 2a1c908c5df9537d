/*
 * Slows the game to a pause after a delay, shows a steering hint and lets the game go on once the
 * player steers far enough. The first opening schedules the delay, which leads to ShowTutorial;
 * the end of the slow-down sets the showing flag, and from then on Process tests the input. The
 * delayed callbacks first check that the dialog still exists and is not completed.
 */
#include "driving/CarTutorialDialog.h"

#include "app/App.h"
#include "app/Async.h"
#include "gameplay/InputSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/JoystickDialog.h"
#include "ui/OverlayDialog.h"
#include "ui/UIManager.h"
#include "ui/UiTweenUtil.h"

#include <cmath>

namespace Framework {

void CarTutorialDialog::OnInit() {
    if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>(); // the dialog's own by default
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.0f);
}

void CarTutorialDialog::BeforeOpen() {
    // Opening the dialog again must not start a second delay, which could pause the game once
    // more.
    if (scheduled) return;
    scheduled = true;
    Engine::Ref<CarTutorialDialog> self(this);
    Async::Delay(showTutorialDelay, [self] {
        if (self && !self->tutorialCompleted) self->ShowTutorial();
    });
}

namespace {
// From the slow-down to the dismissal the game's pause is the hint's: the pause button's press
// is ignored (it would open the pause dialog over the hint, or pause before the hint shows).
void HoldPauseButton(bool held) {
    auto* ui = dynamic_cast<UIManager*>(IDialogManager::Current());
    if (OverlayDialog* overlay = ui ? ui->FindDialogAs<OverlayDialog>() : nullptr) overlay->SetPauseHeld(held);
}
} // namespace

void CarTutorialDialog::ShowTutorial() {
    HoldPauseButton(true);
    if (Engine::CanvasGroup* group = canvasGroup.Get()) {
        // A fade still running would go on writing the same alpha, so it is stopped before the new
        // one starts.
        fade.Kill();
        // The fade takes 1 s but the game stops within 0.2 s, so it has to keep running while game
        // time stands still.
        fade = UiTweenUtil::FadeGroup(*group, SHOWN_ALPHA, 1.0f).SetEase(Engine::Ease::OutSine).SetUpdate(true);
    }
    Engine::Ref<CarTutorialDialog> self(this);
    App::PauseGame(0.2f, [self] {
        if (!self || self->tutorialCompleted) return;
        // Set only after the slow-down, so input is not tested against the swipe threshold before
        // the game has stopped.
        self->showingTutorial = true;
        if (auto* ui = dynamic_cast<UIManager*>(IDialogManager::Current())) ui->OpenDialog<JoystickDialog>();
        Engine::Log::Info("Car tutorial: the steering hint shows");
    });
}

void CarTutorialDialog::HideTutorial() {
    showingTutorial = false;
    HoldPauseButton(false);
    fade.Kill();
    if (Engine::CanvasGroup* group = canvasGroup.Get())
        fade = UiTweenUtil::FadeGroup(*group, 0.0f, 0.4f).SetEase(Engine::Ease::OutSine).SetUpdate(true);
    App::ResumeGame(0.4f);
}

void CarTutorialDialog::Process(float) {
    InputSystem* input = InputSystem::Current();
    if (!input || !showingTutorial || tutorialCompleted) return;
    // Either direction counts, but the threshold itself does not: −0.85 passes, 0.8 does not.
    if (std::fabs(input->inputDirection().x) <= DECISIVE_SWIPE) return;
    // Set before the event is raised, so listeners already see the tutorial as completed.
    tutorialCompleted = true;
    HideTutorial();
    Engine::Log::Info("Car tutorial: completed, steering unlocked");
    OnTutorialCompleted.Raise();
}

void CarTutorialDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("canvasGroup", canvasGroup);
    f("showTutorialDelay", showTutorialDelay);
}

} // namespace Framework
