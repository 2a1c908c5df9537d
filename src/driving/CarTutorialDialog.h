// The driving level's steering hint. After showTutorialDelay it fades in while the game slows
// to a standstill; once stopped it shows (ShowingTutorial) with the joystick open. The first
// decisive sideways swipe (|x| > 0.8) hides it, resumes the game and raises
// OnTutorialCompleted. While it shows it is the one pausing the game, so the driving
// controller ignores those pause changes, and from the start of the slow-down until the
// hint is hidden the pause button's presses are ignored.
#pragma once

#include "platform/tween/Tween.h"
#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
}

namespace Framework {

class CarTutorialDialog : public Dialog {
public:
    static constexpr float DECISIVE_SWIPE = 0.8f; // |horizontal input| must exceed it
    static constexpr float SHOWN_ALPHA = 0.6f;

    float showTutorialDelay = 0.0f; // seconds of game time before the hint

    Engine::Event<> OnTutorialCompleted;

    bool ShowingTutorial() const { return showingTutorial; }
    bool TutorialCompleted() const { return tutorialCompleted; }

    void ShowTutorial();
    void HideTutorial();

    void Process(float delta) override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    // The hint's delay starts when the driving scene first opens the dialog (a UI root that
    // merely holds it, as every scene's may, never pauses the game).
    void BeforeOpen() override;
    void SetShowingTutorial(bool value) { showingTutorial = value; }

private:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Tween fade;
    bool showingTutorial = false;
    bool tutorialCompleted = false;
    bool scheduled = false;
};

} // namespace Framework
