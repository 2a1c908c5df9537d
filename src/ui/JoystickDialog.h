// The area of the on-screen joystick. Hide/Show change only its visibility (the joystick keeps
// working). The player's input system listens to its close and releases the joystick.
// The touch area covers the screen under the HUD strip, down to the bottom edge or, while a
// banner ad is shown, to the banner's top: a drag that starts anywhere over the ground walks,
// and none starts under the banner.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
} // namespace Engine

namespace Framework {

class JoystickDialog : public Dialog {
public:
    void Hide();
    void Show();

    // Fits the touch area to the HUD strip and the banner as they are now.
    void Process(float delta) override;

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::RectTransform> touchArea;
    float topClearance = 0;    // canvas units under the top edge kept for the HUD strip
    float bannerClearance = 0; // canvas units over the bottom edge while a banner is shown
};

} // namespace Framework
