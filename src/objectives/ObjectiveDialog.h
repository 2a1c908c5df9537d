// The banner at the top of the screen naming the current objective; tapping it pans the camera
// to the objective's target (which flashes) and raises OnObjectiveClick.
#pragma once

#include "objectives/CinematicVisibility.h"
#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {
namespace Infrastructure::Services {
class ICinematicsService;
}

class ObjectiveDialog : public Dialog {
public:
    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);

    Engine::Transform* TutorialClickTransform() const { return tutorialClickTransform.Get(); }
    Button* ObjectiveButton() const { return showObjectiveButton.Get(); }
    const std::string& CurrentTitle() const;

    // The tutorial's pop-up of the banner.
    void ShowTutorialPopup();
    void UpdateText();
    void RefreshObjective(bool showHint);

    Engine::Event<> OnObjectiveClick;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetUpWhenReady();
    void OnObjectiveClicked();
    void ShowButton();
    void Pop(float scale, float duration);

    Engine::Ref<Engine::Text> currentObjectiveTitle;
    Engine::Ref<Button> showObjectiveButton;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Transform> tutorialClickTransform;
    Engine::Ref<Engine::Transform> banner; // what the show animations scale
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr;
    CinematicVisibility cinematicVisibility;
    bool setUp = false;
};

} // namespace Framework
