/*
 * Runs full cinematics and short objective pans with gameplay updates switched off meanwhile. A
 * cinematic is a coroutine that turns the rig and the controls off, plays the animations for the
 * longest clip, fades, then restores everything and calls back. A pan is a chain of three nested
 * delays that sends the rig to a target and back. Both share the update switch, and both test a
 * shared token after waiting, before they touch the service again.
 */
#include "cameras/CinematicsService.h"

#include "app/AppBase.h"
#include "app/Async.h"
#include "app/CoroutineManager.h"
#include "app/UpdateService.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "cameras/Cinematic.h"
#include "platform/animation/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "ui/FadeDialog.h"
#include "ui/JoystickDialog.h"
#include "ui/OverlayDialog.h"
#include "ui/UIManager.h"

namespace Framework::Infrastructure::Services {

namespace {
UIManager* Ui() { return dynamic_cast<UIManager*>(IDialogManager::Current()); }

// The player's controls on screen, the joystick and the pause button: hidden like the rest of
// the HUD while a cinematic plays.
void SetControlsShown(bool shown) {
    UIManager* ui = Ui();
    if (!ui) return;
    if (JoystickDialog* joystick = ui->GetDialog<JoystickDialog>()) {
        if (shown)
            joystick->Show();
        else
            joystick->Hide();
    }
    if (OverlayDialog* overlay = ui->FindDialogAs<OverlayDialog>()) overlay->SetPauseButtonShown(shown);
}

void SetRigActive(bool active) {
    if (CameraBehaviour* rig = CameraBehaviour::Instance()) rig->gameObject()->SetActive(active);
}
} // namespace

CinematicsService::CinematicsService(IUpdateService* service) : updateService(service) {}

void CinematicsService::SetShowingCinematic(bool value) {
    // Repeating the current value raises no event. The flag is set before the event, so handlers
    // already see the new state.
    if (showing == value) return;
    showing = value;
    if (updateService) updateService->SetIsActive(!value);
    if (value)
        onStart.Raise();
    else
        onEnd.Raise();
}

void CinematicsService::PlayObjectiveCameraPan(CameraBehaviour* rig, Engine::Transform* target, Engine::Action flash,
                                               CameraFollowTargetConfig* config) {
    // A call refused here runs no flash and leaves the update loop as it was.
    if (panning || !rig || !target) return;
    panning = true;
    if (updateService) updateService->SetIsActive(false);
    Engine::Vector3 offset = config ? config->positionOffset : rig->PositionOffset();
    Engine::Vector3 rotation = config ? config->targetRotation : Engine::Vector3(0);
    float smoothing = config ? config->positionSmoothing : rig->PositionSmoothing();
    rig->SetFollowTarget(target, offset, rotation, smoothing, false, false);
    Engine::Ref<CameraBehaviour> r(rig);
    // The delayed steps copy the token because it must outlive the service: the destructor writes
    // false to it, and each step reads it before using a member.
    std::shared_ptr<bool> token = alive;
    Async::Delay(0.5f, [this, r, flash, token] {
        if (!*token) return;
        if (flash) flash();
        Async::Delay(0.7f, [this, r, token] {
            if (!*token) return;
            if (r) r->SetFollowTarget(r->CachedFollowTarget(), r->CachedFollowConfig(), false, false, false);
            Async::Delay(0.3f, [this, token] {
                if (!*token) return;
                panning = false;
                // If a cinematic is showing by now, updates stay off and the end of that cinematic
                // turns them on.
                if (updateService && !showing) updateService->SetIsActive(true);
            });
        });
    });
}

void CinematicsService::Play(Cinematic* cinematic, Engine::Action onCompleted) {
    if (!cinematic) {
        Engine::Log::Error("CinematicsService: Play needs a cinematic");
        return;
    }
    CoroutineManager* host = AppBase::Coroutines();
    if (!host) {
        Engine::Log::Error("CinematicsService: no routine host; the cinematic can't play", cinematic);
        return;
    }
    host->Begin(PlayRoutine(this, cinematic, std::move(onCompleted), alive));
}

// Parameters are taken by value so that the coroutine frame keeps its own Ref, callback and token
// across the waits; a reference to the member token would die with the service.
Engine::Routine CinematicsService::PlayRoutine(CinematicsService* service, Engine::Ref<Cinematic> cinematic,
                                               Engine::Action onCompleted, std::shared_ptr<bool> alive) {
    // Found before anything is switched off: an empty cinematic must not leave updates off.
    Engine::Animation* longest = cinematic->LongestAnimation();
    // Nothing to play ends the routine here, with no event raised and onCompleted not called.
    if (!longest) co_return;
    float wait = Cinematic::ClipLength(longest);
    if (service->updateService) service->updateService->SetIsActive(false);
    service->showing = true;
    SetRigActive(false);
    service->onStart.Raise();
    SetControlsShown(false);
    cinematic->SetAnimationsActive(true);
    for (const auto& animation : cinematic->AnimationsToPlay())
        if (animation) animation->Play();
    Engine::Log::Info("Cinematic " + cinematic->GetName() + " plays for " + std::to_string(wait) + " s");

    co_await Engine::WaitForSeconds(wait);
    // Stays 0 without a fade dialog, so the cut then gets no fade time.
    float fadeIn = 0.0f;
    if (UIManager* ui = Ui()) {
        if (FadeDialog* fade = ui->GetDialog<FadeDialog>()) {
            fade->Open();
            fadeIn = fade->FadeInDuration();
        }
    }
    co_await Engine::WaitForSeconds(fadeIn);

    // The cut comes after the fade-in time, so the fade covers it. Switching the objects off needs
    // no service, so it comes before the token test.
    if (cinematic) cinematic->SetAnimationsActive(false);
    if (!*alive) co_return; // the scene went while the cinematic played
    service->onEnd.Raise();
    SetControlsShown(true);
    SetRigActive(true);
    service->showing = false;
    if (service->updateService) service->updateService->SetIsActive(true);
    Engine::Log::Info("Cinematic " + (cinematic ? cinematic->GetName() : std::string("?")) + " ended");
    // Called last, with the rig, the controls and the flag already restored, so the callback may
    // start another cinematic.
    if (onCompleted) onCompleted();
}

} // namespace Framework::Infrastructure::Services
