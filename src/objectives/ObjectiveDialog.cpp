/*
 * Keeps the banner in step with the objective system. Setup waits for the scene to be ready, then
 * subscribes to objective changes; each change updates the button, may schedule a camera pan and
 * swaps the title in the middle of a scale animation. A tap asks the system to show the objective
 * and then raises the dialog's own click event. Hiding during cinematics runs separately with
 * enable and disable, and uses the service that Construct must have stored before OnEnable.
 */
#include "objectives/ObjectiveDialog.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/Scene.h"
#include "gameplay/PlayerBehaviour.h"
#include "objectives/Objective.h"
#include "objectives/ObjectiveSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"

namespace Framework {

void ObjectiveDialog::Construct(Infrastructure::Services::ICinematicsService* service) { cinematicsService = service; }

void ObjectiveDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("currentObjectiveTitle", currentObjectiveTitle);
    f.Required("showObjectiveButton", showObjectiveButton);
    f("canvasGroup", canvasGroup);
    f.Required("tutorialClickTransform", tutorialClickTransform);
    f("banner", banner);
}

const std::string& ObjectiveDialog::CurrentTitle() const {
    // Gives the returned reference something lasting to point at when there is no text element.
    static const std::string none;
    Engine::Text* text = currentObjectiveTitle.Get();
    return text ? text->GetText() : none;
}

void ObjectiveDialog::OnInit() {
    Engine::Ref<ObjectiveDialog> self(this);
    Scene::Ready([self] {
        if (self) self->SetUpWhenReady();
    });
}

void ObjectiveDialog::OnEnable() {
    Engine::Ref<ObjectiveDialog> self(this);
    // Alpha hides the banner while the dialog stays enabled. Deactivating the object instead would
    // run OnDisable and drop the subscription that has to show it again.
    cinematicVisibility.Subscribe(
        cinematicsService,
        [self] {
            if (self && self->canvasGroup) self->canvasGroup->SetAlpha(0.0f);
        },
        [self] {
            if (self && self->canvasGroup) self->canvasGroup->SetAlpha(1.0f);
        });
}

void ObjectiveDialog::OnDisable() { cinematicVisibility.Unsubscribe(); }

void ObjectiveDialog::SetUpWhenReady() {
    // A second ready callback must not add the handlers below again.
    if (setUp) return;
    setUp = true;
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    ShowButton();
    UpdateText();
    Engine::Ref<ObjectiveDialog> self(this);
    if (system)
        system->OnObjectiveChanged.Add([self] {
            if (self) self->RefreshObjective(true);
        });
    if (Button* button = showObjectiveButton.Get())
        button->OnClick.Add([self] {
            if (self) self->OnObjectiveClicked();
        });
    // Until the tutorial is finished the player may attack only once the objective was tapped.
    bool tutorialCompleted = App::gameSaveData && App::gameSaveData->tutorialCompleted;
    // A missing save counts as an unfinished tutorial. The choice is made once, at setup.
    if (!tutorialCompleted)
        if (PlayerBehaviour* player = PlayerBehaviour::Instance()) {
            Engine::Ref<PlayerBehaviour> p(player);
            OnObjectiveClick.Add([p] {
                if (p) p->OnObjectiveClicked();
            });
        }
    // Posts the waypoint of the objective that is current at setup; RefreshObjective posts none
    // for later ones.
    if (system)
        if (Objective* current = system->GetCurrentObjective()) current->StartObjective();
}

void ObjectiveDialog::OnObjectiveClicked() {
    if (ObjectiveSystem* system = ObjectiveSystem::Instance()) system->ShowCurrentObjective();
    OnObjectiveClick.Raise();
}

void ObjectiveDialog::ShowButton() {
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    bool any = system && system->GetCurrentObjective();
    if (Button* button = showObjectiveButton.Get()) button->gameObject()->SetActive(any);
}

void ObjectiveDialog::RefreshObjective(bool showHint) {
    ShowButton();
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    Objective* current = system ? system->GetCurrentObjective() : nullptr;
    // With no objective left the button is already hidden, and the old title stays in the text.
    if (!current) return;
    if (showHint && current->PanCameraOnObjectiveStart()) {
        // Looks the system up again after the delay, so the pan goes to whichever objective is
        // current by then.
        Async::Delay(current->PanDelay(), [] {
            if (ObjectiveSystem* s = ObjectiveSystem::Instance()) s->ShowCurrentObjective();
        });
    }
    // The banner shrinks, takes the new title at its smallest and grows back.
    Engine::Transform* t = banner.Get();
    if (!t) {
        UpdateText();
        return;
    }
    // Stops a scale animation still running, so that two tweens do not pull at the banner
    // together.
    Engine::KillTweens(t, false);
    Engine::Ref<ObjectiveDialog> self(this);
    Engine::Tween::Scale(*t, 0.0f, 0.15f).SetEase(Engine::Ease::InSine).OnComplete([self] {
        if (!self || !self->banner) return;
        // The title is read when the shrink ends, so a change during those 0.15 seconds shows the
        // newest name. The whole swap takes 0.15 + 0.25 = 0.4 seconds.
        self->UpdateText();
        Engine::Tween::Scale(*self->banner, 1.0f, 0.25f).SetEase(Engine::Ease::OutBack);
    });
}

void ObjectiveDialog::UpdateText() {
    ObjectiveSystem* system = ObjectiveSystem::Instance();
    Objective* current = system ? system->GetCurrentObjective() : nullptr;
    if (current && currentObjectiveTitle) currentObjectiveTitle->SetText(current->Name());
}

void ObjectiveDialog::ShowTutorialPopup() { Pop(1.15f, 0.2f); }

// The duration applies to each direction: the tutorial's 1.15 and 0.2 grow the banner by 15
// percent in 0.2 seconds and bring it back in another 0.2.
void ObjectiveDialog::Pop(float scale, float duration) {
    Engine::Transform* t = banner.Get();
    if (!t) return;
    Engine::KillTweens(t, false);
    Engine::Ref<Engine::Transform> target(t);
    Engine::Tween::Scale(*t, scale, duration).SetEase(Engine::Ease::OutSine).OnComplete([target, duration] {
        if (target) Engine::Tween::Scale(*target, 1.0f, duration).SetEase(Engine::Ease::InSine);
    });
}

} // namespace Framework
