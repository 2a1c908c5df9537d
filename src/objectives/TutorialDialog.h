// The guided first play of a new save, over normal play: the movement hint until the first
// joystick input, then a darkened screen with a tapping finger on each element to tap (the
// objective, the camp's upgrade and claim buttons, the weapon-info button and dialog, the
// objective again), after which the tutorial is recorded complete. Only completion is saved.
#pragma once

#include "camp/CampTutorial.h"
#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
} // namespace Engine

namespace Framework {

class ActionProgressFloatingInfo;
class CampBehaviour;
class DestroySpecificObjectObjective;

class TutorialDialog : public Dialog, public ITutorialHints {
public:
    enum class Stage {
        MovementHint,
        ObjectiveHint,
        FreePlay,
        UpgradeButtonHint,
        WaitingForUpgrade,
        ClaimHint,
        WeaponButtonHint,
        WeaponInfoHint,
        FinalObjectiveHint,
        Complete
    };

    bool WeaponUpgradeTutorialShowing() const override { return weaponUpgradeTutorialShowing; }
    bool ClickObjectiveTutorialShowing() const override { return clickObjectiveTutorialShowing; }
    Stage CurrentStage() const { return stage; }
    bool FingerShown() const;
    // Where the finger points now (none while hidden).
    Engine::Transform* FingerTarget() const { return fingerTarget.Get(); }

    void Process(float delta) override;

    void HideInputTutorial();
    void ShowObjectivesTutorial();
    void HideObjectiveTutorial();
    void ShowWeaponObjective();
    void ShowUpgradeButtonTutorial();
    void HideUpgradeButtonTutorial();
    void ShowClaimUpgradeTutorial();
    void ShowWeaponButtonTutorial();
    void CloseWeaponButtonTutorial();
    void ShowWeaponInfoDialogTutorial();
    void CloseWeaponInfoDialogTutorial();
    void ShowGatesObjective();
    void HideGatesObjective();
    void CompleteTutorial();
    void SetFingerHintActive(bool active, Engine::Transform* target);
    void Paused(bool paused);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OpenOver() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    static bool Done();
    void FadeBackground(float to, float duration, Engine::Action then = nullptr);
    void WatchProgressWidget();

    Engine::Ref<Engine::CanvasGroup> movementTutorialGroup;
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::RectTransform> fingerTapRect;
    Engine::Ref<Engine::CanvasGroup> fingerCanvasGroup;
    Engine::Ref<CampBehaviour> camp;
    Engine::Ref<DestroySpecificObjectObjective> destroyObjective;
    Engine::Ref<ActionProgressFloatingInfo> actionProgress;
    Engine::Ref<Engine::GameObject> hintTextObject;
    Engine::Ref<Engine::GameObject> weaponButtonTextObject;
    float timeToShowWeaponInfoTutorial = 2.5f;
    bool inputDetected = false;
    bool weaponUpgradeTutorialShowing = false;
    bool clickObjectiveTutorialShowing = false;
    bool canCloseWeaponButtonTutorial = false;
    bool upgradeHintShowing = false;
    bool subscribed = false;
    Stage stage = Stage::MovementHint;
    Engine::Ref<Engine::Transform> fingerTarget;
    Engine::EventHandle pausedHandle = 0;
};

} // namespace Framework
