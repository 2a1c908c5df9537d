// The default open/close animation of a dialog: a fade of the canvas group on the same object,
// on real time (so dialogs animate while the game is paused). A new fade stops the running one
// without completing it, so closing during the open fade cancels the open's completion.
#pragma once

#include "platform/core/Component.h"
#include "ui/IDialogAnimation.h"

namespace Engine {
class CanvasGroup;
}

namespace Framework {

class DefaultDialogAnimation : public Engine::Component, public IDialogAnimation {
public:
    float closeDuration = 0.2f; // seconds
    float openDuration = 0.2f;  // seconds
    float openDelay = 0.0f;     // seconds
    float closeDelay = 0.0f;    // seconds

    void Init() override;
    void OpenAnimation(Engine::Action callback) override;
    void CloseAnimation(Engine::Action callback) override;

    void Fields(Engine::FieldVisitor& f) override;

private:
    void Fade(float from, float to, float duration, float delay, Engine::Action callback);

    Engine::Ref<Engine::CanvasGroup> canvasGroup;
};

} // namespace Framework
