// Sections: set-up · hint steps · helpers
#include "objectives/TutorialDialog.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/Scene.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/CampBehaviour.h"
#include "camp/WeaponUpgradeDialog.h"
#include "gameplay/InputSystem.h"
#include "gameplay/WeaponInfoDialog.h"
#include "hud/GameplayDialog.h"
#include "objectives/ObjectiveDialog.h"
#include "objectives/ObjectiveKinds.h"
#include "objectives/ObjectiveSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/Button.h"
#include "ui/JoystickDialog.h"
#include "ui/UIManager.h"
#include "ui/UiTweenUtil.h"
#include "ui/WorldSpaceDialog.h"

namespace Framework {
namespace {
constexpr float DIM_ALPHA = 0.8f;
constexpr float CAMP_TUTORIAL_DISTANCE = 1.5f;
constexpr float CAMP_DEFAULT_DISTANCE = 3.0f;
constexpr float FINGER_TAP_SCALE = 0.85f;
constexpr float FINGER_TAP_TIME = 0.4f; // seconds of one press

// The lookups run afresh on each call and give null while there is no UI manager, so callers test
// the result before use.
UIManager* Ui() { return UIManager::Instance(); }
GameplayDialog* Hud() { return Ui() ? Ui()->GetDialog<GameplayDialog>() : nullptr; }
ObjectiveDialog* Objectives() { return Ui() ? Ui()->GetDialog<ObjectiveDialog>() : nullptr; }
WeaponInfoDialog* WeaponInfo() { return Ui() ? Ui()->GetDialog<WeaponInfoDialog>() : nullptr; }

// Acts only on a change of state: opening an active dialog or closing an inactive one does
// nothing, so the steps can ask for the state they need without tracking the present one.
void SetDialog(bool open, Dialog* d) {
    if (!d) return;
    if (open && !d->gameObject()->activeSelf())
        d->Open();
    else if (!open && d->gameObject()->activeSelf())
        d->Close();
}
void Joystick(bool open) { SetDialog(open, Ui() ? Ui()->GetDialog<JoystickDialog>() : nullptr); }
void ObjectiveBanner(bool open) { SetDialog(open, Objectives()); }

void FadeHudStrip(float to, float duration) {
    if (GameplayDialog* hud = Hud())
        if (Engine::CanvasGroup* strip = hud->ResourceInfoWidget()) UiTweenUtil::FadeGroup(*strip, to, duration);
}

void ShowWeaponButton(bool show) {
    if (GameplayDialog* hud = Hud())
        if (Button* button = hud->WeaponInfoButton()) button->gameObject()->SetActive(show);
}

void ImageAlpha(Engine::Image* image, float to, float duration, Engine::Action then) {
    // With no image to fade, the continuation still runs, at once, so a step chained to the fade
    // isn't lost.
    if (!image) {
        if (then) then();
        return;
    }
    Engine::Ref<Engine::Image> i(image);
    // The tween below is tagged with the image as its target, which lets this call find the
    // previous fade. Without it two fades could write the same alpha in turn.
    Engine::KillTweens(image, false);
    Engine::Tween::To([i] { return i ? i->color.a : 0.0f; },
                      [i](float a) {
                          if (i) i->color.a = a;
                      },
                      to, duration)
        .SetEase(Engine::Ease::InSine)
        .SetTarget(image)
        .OnComplete([then] {
            if (then) then();
        });
}
} // namespace

// ---- set-up --------------------------------------------------------------------------------
void TutorialDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("movementTutorialGroup", movementTutorialGroup);
    f.Required("backgroundImage", backgroundImage);
    f.Required("fingerTapRect", fingerTapRect);
    f.Required("fingerCanvasGroup", fingerCanvasGroup);
    // The optional fields have fallbacks: an empty camp or destroyObjective is searched for in
    // OnInit, actionProgress is found by WatchProgressWidget, and the text objects are tested
    // before use.
    f("camp", camp);
    f("destroyObjective", destroyObjective);
    f("actionProgress", actionProgress);
    f("hintTextObject", hintTextObject);
    f("weaponButtonTextObject", weaponButtonTextObject);
    f("timeToShowWeaponInfoTutorial", timeToShowWeaponInfoTutorial);
}

// Missing save data counts as not done. The event handlers stay subscribed after the tutorial
// ends; this test, or a test of the stage, is what turns them into no-ops.
bool TutorialDialog::Done() { return App::gameSaveData && App::gameSaveData->tutorialCompleted; }

bool TutorialDialog::FingerShown() const { return fingerTapRect && fingerTapRect->gameObject()->activeSelf(); }

void TutorialDialog::OnInit() {
    if (fingerTapRect) fingerTapRect->gameObject()->SetActive(false);
    if (backgroundImage) backgroundImage->color.a = 0.0f;
    if (hintTextObject) hintTextObject->SetActive(false);
    if (weaponButtonTextObject) weaponButtonTextObject->SetActive(false);
    Engine::Ref<TutorialDialog> self(this);
    // The level's objects are found once the scene is ready (the dialog is authored with the UI).
    Scene::Ready([self] {
        // The flag keeps the handlers from being added twice, which would run each step twice per
        // event.
        if (!self || self->subscribed) return;
        self->subscribed = true;
        TutorialDialog& t = *self;
        if (!t.camp) t.camp = t.FindObjectOfType<CampBehaviour>();
        // With nothing authored, the first objective of this kind in chain order is taken. If the
        // chain holds several, only that one's completion leads on to the camp step.
        if (!t.destroyObjective)
            if (ObjectiveSystem* system = ObjectiveSystem::Instance())
                for (const auto& o : system->Objectives())
                    if (auto* d = dynamic_cast<DestroySpecificObjectObjective*>(o.Get())) {
                        t.destroyObjective = d;
                        break;
                    }
        if (CampBehaviour* c = t.camp.Get()) {
            c->OnShowUpgradeWidget.Add([self] {
                if (self) self->ShowUpgradeButtonTutorial();
            });
            c->OnUpgradeStarted.Add([self] {
                if (self) self->HideUpgradeButtonTutorial();
            });
        }
        if (DestroySpecificObjectObjective* d = t.destroyObjective.Get())
            d->OnObjectiveCompleted.Add([self] {
                if (self) self->ShowWeaponObjective();
            });
        if (GameplayDialog* hud = Hud())
            if (Button* button = hud->WeaponInfoButton())
                button->OnClick.Add([self] {
                    if (self) self->CloseWeaponButtonTutorial();
                });
        if (WeaponInfoDialog* info = WeaponInfo())
            info->OnClosed.Add([self] {
                if (self) self->CloseWeaponInfoDialogTutorial();
            });
        if (ObjectiveDialog* objective = Objectives())
            objective->OnObjectiveClick.Add([self] {
                if (!self) return;
                // One click event ends two different hints, so the stage decides which. In other
                // stages, FreePlay for instance, a tap on the objective changes nothing here.
                if (self->stage == Stage::ObjectiveHint) self->HideObjectiveTutorial();
                else if (self->stage == Stage::FinalObjectiveHint) self->HideGatesObjective();
            });
    });
}

void TutorialDialog::OnEnable() {
    // A non-zero handle means already subscribed. OnDisable must zero it after removal, or the
    // next enable would skip subscribing.
    if (pausedHandle) return;
    Engine::Ref<TutorialDialog> self(this);
    pausedHandle = App::OnGamePausedChanged.Add([self](bool paused) {
        if (self) self->Paused(paused);
    });
}

void TutorialDialog::OnDisable() {
    if (pausedHandle) App::OnGamePausedChanged.Remove(pausedHandle);
    pausedHandle = 0;
}

void TutorialDialog::OpenOver() {
    if (Done()) return;
    if (Engine::CanvasGroup* group = movementTutorialGroup.Get()) {
        // Alpha goes to zero first so that the fade-in starts from invisible whatever value was
        // authored.
        group->SetAlpha(0.0f);
        UiTweenUtil::FadeGroup(*group, 1.0f, 0.5f).SetEase(Engine::Ease::InSine);
    }
    // The weapon button stays hidden until ShowWeaponButtonTutorial brings it in as its own step.
    ShowWeaponButton(false);
}

void TutorialDialog::Process(float) {
    if (inputDetected || Done()) return;
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    Engine::Vector2 d = input->inputDirection();
    // Compares the squared length, so the threshold is a length of 0.00001: an input of 0.001
    // squares to 0.000001 and passes, while a resting stick at zero doesn't.
    if (d.x * d.x + d.y * d.y < 1e-10f) return;
    // Latched before the hide, since later calls with the stick still held would otherwise restart
    // the fade and the whole chain behind it.
    inputDetected = true;
    HideInputTutorial();
}

void TutorialDialog::LateUpdate() {
    // The finger follows its target (a widget over a moving world object moves with it).
    if (Engine::Transform* target = fingerTarget.Get(); target && fingerTapRect)
        fingerTapRect->SetPosition(target->position());
}

// ---- hint steps ----------------------------------------------------------------------------
void TutorialDialog::HideInputTutorial() {
    if (Done()) return;
    Engine::Ref<TutorialDialog> self(this);
    // Measured from the first input with a movement group present: 0.4 s of fade, 0.35 s of wait,
    // then the objective hint at about 0.75 s and the popup with its text at about 1.25 s. Without
    // a group the fade is skipped and the rest still runs.
    auto next = [self] {
        Async::Delay(0.35f, [self] {
            if (!self) return;
            if (UIManager* ui = Ui()) ui->OpenDialog<GameplayDialog>();
            self->ShowObjectivesTutorial();
            Async::Delay(0.5f, [self] {
                if (!self || Done()) return;
                if (ObjectiveDialog* objective = Objectives()) objective->ShowTutorialPopup();
                if (self->hintTextObject) self->hintTextObject->SetActive(true);
            });
        });
    };
    if (Engine::CanvasGroup* group = movementTutorialGroup.Get())
        UiTweenUtil::FadeGroup(*group, 0.0f, 0.4f).SetEase(Engine::Ease::InSine).OnComplete(next);
    else
        next();
}

void TutorialDialog::ShowObjectivesTutorial() {
    if (Done()) return;
    // Reached twice in a play-through, after the movement hint and again after the destroy
    // objective. Both use this stage, so the same tap handler ends either one.
    stage = Stage::ObjectiveHint;
    Joystick(false);
    if (UIManager* ui = Ui()) ui->OpenDialog<GameplayDialog>();
    FadeHudStrip(1.0f, 0.1f);
    Engine::Ref<TutorialDialog> self(this);
    FadeBackground(DIM_ALPHA, 0.5f, [self] {
        if (!self || Done()) return;
        ObjectiveBanner(true);
        if (ObjectiveDialog* objective = Objectives()) self->SetFingerHintActive(true, objective->TutorialClickTransform());
    });
}

void TutorialDialog::HideObjectiveTutorial() {
    if (Done()) return;
    // Play is handed back here. The next step comes from an event, either the destroy objective
    // completing or the camp showing its upgrade widget.
    stage = Stage::FreePlay;
    SetFingerHintActive(false, nullptr);
    if (hintTextObject) hintTextObject->SetActive(false);
    Joystick(true);
    FadeBackground(0.0f, 0.3f);
}

void TutorialDialog::ShowWeaponObjective() {
    if (Done()) return;
    Engine::Ref<TutorialDialog> self(this);
    Async::Delay(0.5f, [self] {
        if (!self || Done()) return;
        // Halves the camp's interact distance from the default 3.0 to 1.5. It stays so until
        // CompleteTutorial restores it.
        if (CampBehaviour* c = self->camp.Get()) c->SetInteractDistance(CAMP_TUTORIAL_DISTANCE);
        self->ShowObjectivesTutorial();
    });
}

void TutorialDialog::ShowUpgradeButtonTutorial() {
    if (Done() || upgradeHintShowing) return;
    // Nothing resets this flag, so the upgrade hint runs at most once per dialog instance, however
    // often the camp shows its widget.
    upgradeHintShowing = true;
    stage = Stage::UpgradeButtonHint;
    // Stays true through the claim, weapon-button and weapon-info steps, until HideGatesObjective
    // clears it. Readers of ITutorialHints see that whole span, not just this hint.
    weaponUpgradeTutorialShowing = true;
    Engine::Ref<TutorialDialog> self(this);
    FadeBackground(DIM_ALPHA, 0.4f, [self] {
        // The upgrade can start during the 0.4 s fade. The stage has then moved on, and pointing
        // the finger now would bring back a hint that was already dismissed.
        if (!self || Done() || self->stage != Stage::UpgradeButtonHint) return;
        if (UIManager* ui = Ui())
            if (auto* upgrade = ui->GetDialog<WeaponUpgradeDialog>())
                self->SetFingerHintActive(true, upgrade->TutorialClickTransform());
    });
    Joystick(false);
    ObjectiveBanner(false);
}

void TutorialDialog::HideUpgradeButtonTutorial() {
    // The camp raises this event for later upgrades too; only the one started under the hint may
    // advance the tutorial.
    if (stage != Stage::UpgradeButtonHint) return;
    stage = Stage::WaitingForUpgrade;
    FadeBackground(0.0f, 0.4f);
    SetFingerHintActive(false, nullptr);
    ObjectiveBanner(true);
    WatchProgressWidget();
}

void TutorialDialog::WatchProgressWidget() {
    // The camp's running upgrade is shown by a pooled progress widget; the one serving the camp
    // is found once the upgrade has taken it.
    Engine::Ref<TutorialDialog> self(this);
    Async::WaitUntil(
        [self] {
            // Returning true for a destroyed dialog ends the wait; the second callback then sees
            // the empty Ref and stops. A missing world-space dialog returns false instead, so the
            // wait goes on.
            if (!self) return true;
            // A widget set earlier is accepted only while it is attached to this camp, since a
            // pooled one may be serving another building.
            if (self->actionProgress && self->actionProgress->AttachedToBuilding() == self->camp.Get()) return true;
            UIManager* ui = Ui();
            WorldSpaceDialog* dialog = ui ? ui->GetDialog<WorldSpaceDialog>() : nullptr;
            if (!dialog) return false;
            for (auto* info : dialog->GetComponentsInChildren<ActionProgressFloatingInfo>(false))
                if (info->AttachedToBuilding() == self->camp.Get()) {
                    self->actionProgress = info;
                    return true;
                }
            return false;
        },
        [self] {
            if (!self || !self->actionProgress) return;
            ActionProgressFloatingInfo& info = *self->actionProgress;
            // The handlers stay on the pooled widget when it moves to other work. The stage tests
            // in ShowClaimUpgradeTutorial and ShowWeaponButtonTutorial ignore its events outside
            // their own steps.
            info.OnShowClaim.Add([self] {
                if (self) self->ShowClaimUpgradeTutorial();
            });
            info.OnClaimButtonClicked.Add([self] {
                if (self) self->ShowWeaponButtonTutorial();
            });
        });
}

void TutorialDialog::ShowClaimUpgradeTutorial() {
    if (Done() || stage != Stage::WaitingForUpgrade) return;
    // ShowWeaponButtonTutorial accepts a claim only from this stage. The background isn't dimmed
    // for this step; HideUpgradeButtonTutorial has already faded it out.
    stage = Stage::ClaimHint;
    Joystick(false);
    ObjectiveBanner(false);
    if (ActionProgressFloatingInfo* info = actionProgress.Get()) SetFingerHintActive(true, info->TutorialClickTransform());
}

void TutorialDialog::ShowWeaponButtonTutorial() {
    if (Done() || stage != Stage::ClaimHint) return;
    stage = Stage::WeaponButtonHint;
    SetFingerHintActive(false, nullptr);
    // Armed before the fade and delay because the button appears after 0.4 s but the finger only
    // after 0.9 s. A tap in between must already count.
    canCloseWeaponButtonTutorial = true;
    Engine::Ref<TutorialDialog> self(this);
    FadeBackground(DIM_ALPHA, 0.4f, [self] {
        if (!self || Done()) return;
        ShowWeaponButton(true);
        Async::Delay(0.5f, [self] {
            // If the player tapped early, the stage is already WeaponInfoHint, or the dialog is
            // open, and the finger must not return to the button.
            if (!self || Done() || self->stage != Stage::WeaponButtonHint) return;
            WeaponInfoDialog* info = WeaponInfo();
            if (info && info->gameObject()->activeSelf()) return;
            if (self->weaponButtonTextObject) self->weaponButtonTextObject->SetActive(true);
            if (GameplayDialog* hud = Hud()) self->SetFingerHintActive(true, hud->WeaponButtonTutorialClickTrans());
        });
    });
}

void TutorialDialog::CloseWeaponButtonTutorial() {
    if (Done() || !canCloseWeaponButtonTutorial) return;
    // Cleared on the first tap, so later presses of the weapon button don't restart the
    // weapon-info step.
    canCloseWeaponButtonTutorial = false;
    if (weaponButtonTextObject) weaponButtonTextObject->SetActive(false);
    SetFingerHintActive(false, nullptr);
    ShowWeaponInfoDialogTutorial();
}

void TutorialDialog::ShowWeaponInfoDialogTutorial() {
    if (Done()) return;
    stage = Stage::WeaponInfoHint;
    WeaponInfoDialog* info = WeaponInfo();
    if (!info) return;
    // The close button stays off until the dialog has been on show for a while: 1.0 s of delay,
    // 0.3 s of dimming and the configured time, 3.8 s in total with the default 2.5.
    info->SetCloseButtonActive(false);
    if (Engine::Image* back = info->BackgroundImage()) back->SetEnabled(false);
    Engine::Ref<TutorialDialog> self(this);
    Engine::Ref<WeaponInfoDialog> dialog(info);
    Async::Delay(1.0f, [self, dialog] {
        if (!self || !dialog || Done()) return;
        ImageAlpha(dialog->DimImage(), 0.9f, 0.3f, [self, dialog] {
            if (!self || !dialog || Done()) return;
            if (Engine::GameObject* text = dialog->TutorialText()) text->SetActive(true);
            Async::Delay(self->timeToShowWeaponInfoTutorial, [self, dialog] {
                if (!self || !dialog || Done() || self->stage != Stage::WeaponInfoHint) return;
                dialog->SetCloseButtonActive(true);
                self->SetFingerHintActive(true, dialog->TutorialClickTransform());
            });
        });
    });
}

void TutorialDialog::CloseWeaponInfoDialogTutorial() {
    // OnClosed also fires for ordinary closings of the dialog; the stage lets through only the one
    // that belongs to this step.
    if (Done() || stage != Stage::WeaponInfoHint) return;
    if (WeaponInfoDialog* info = WeaponInfo()) {
        ImageAlpha(info->DimImage(), 0.0f, 0.2f, nullptr);
        // Undoes what ShowWeaponInfoDialogTutorial changed, because the same dialog is used in
        // normal play afterwards.
        if (Engine::Image* back = info->BackgroundImage()) back->SetEnabled(true);
        if (Engine::GameObject* text = info->TutorialText()) text->SetActive(false);
    }
    SetFingerHintActive(false, nullptr);
    ShowGatesObjective();
}

void TutorialDialog::ShowGatesObjective() {
    if (Done()) return;
    stage = Stage::FinalObjectiveHint;
    // Hidden while the objective is the element to tap; HideGatesObjective shows it again.
    ShowWeaponButton(false);
    clickObjectiveTutorialShowing = true;
    Engine::Ref<TutorialDialog> self(this);
    Async::Delay(0.2f, [self] {
        if (!self || Done()) return;
        // Normally the background is still at this alpha from the weapon-button step, as nothing
        // between fades it out, so the screen stays dark across the two.
        self->FadeBackground(DIM_ALPHA, 0.2f);
        ObjectiveBanner(true);
        if (ObjectiveDialog* objective = Objectives()) self->SetFingerHintActive(true, objective->TutorialClickTransform());
    });
}

void TutorialDialog::HideGatesObjective() {
    if (Done()) return;
    // Both hint flags drop before CompleteTutorial, because once that has run Done() is true and
    // this method returns at its first line.
    weaponUpgradeTutorialShowing = false;
    clickObjectiveTutorialShowing = false;
    FadeBackground(0.0f, 0.2f);
    SetFingerHintActive(false, nullptr);
    ShowWeaponButton(true);
    CompleteTutorial();
}

void TutorialDialog::CompleteTutorial() {
    if (Done()) return;
    stage = Stage::Complete;
    FadeHudStrip(1.0f, 0.2f);
    if (CampBehaviour* c = camp.Get()) c->SetInteractDistance(CAMP_DEFAULT_DISTANCE);
    if (App::gameSaveData) {
        // Set before SaveGame so that the written save already holds it. From here on, the steps
        // guarded by Done() return early, including callbacks still waiting on a delay.
        App::gameSaveData->tutorialCompleted = true;
        App::SaveGame();
    }
    ObjectiveBanner(true);
    Joystick(true);
    Close();
}

void TutorialDialog::SetFingerHintActive(bool active, Engine::Transform* target) {
    if (!fingerTapRect) return;
    fingerTapRect->gameObject()->SetActive(active);
    // Clearing the target on hide stops LateUpdate from moving the finger.
    fingerTarget = active ? target : nullptr;
    // The finger taps: a steady press-and-release of its scale while it shows.
    Engine::KillTweens(fingerTapRect.Get(), false);
    // The tap loop has no end of its own, so it is killed above and the scale put back to 1 before
    // a new one starts. Otherwise the next loop would begin from a half-pressed size. One cycle
    // takes 0.8 s: 0.4 s down to 0.85 and 0.4 s back.
    fingerTapRect->SetLocalScale(Engine::Vector3(1.0f));
    if (active)
        Engine::Tween::Scale(*fingerTapRect, FINGER_TAP_SCALE, FINGER_TAP_TIME)
            .SetEase(Engine::Ease::InOutSine)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    // The resource strip fades opposite to the finger: out while a hint points somewhere, back in
    // when it hides.
    FadeHudStrip(active ? 0.0f : 1.0f, 0.2f);
    // Placed at once so the finger doesn't show at its old spot until the next LateUpdate.
    if (target) fingerTapRect->SetPosition(target->position());
}

void TutorialDialog::Paused(bool paused) {
    // Pausing hides the finger by alpha alone. Its active state, target and stage are untouched,
    // so resuming brings back the same hint and FingerShown() doesn't change.
    if (Engine::CanvasGroup* group = fingerCanvasGroup.Get()) group->SetAlpha(paused ? 0.0f : 1.0f);
}

// ---- helpers -------------------------------------------------------------------------------
void TutorialDialog::FadeBackground(float to, float duration, Engine::Action then) {
    ImageAlpha(backgroundImage.Get(), to, duration, std::move(then));
}

} // namespace Framework
