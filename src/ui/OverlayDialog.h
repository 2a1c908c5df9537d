// The always-on overlay of a level: its pause button pauses the game, and the pause makes the
// scene controller open the pause dialog. While a cinematic plays the button is hidden and
// takes no press; while the game's pause belongs to something else (the steering hint, from
// the moment it starts slowing the game down until it is dismissed) a press is ignored.
#pragma once

#include "ui/Dialog.h"

namespace Framework {

class OverlayDialog : public Dialog {
public:
    Engine::Ref<Button> pauseButton;

    // Hidden: the button's object goes inactive (no drawing, no pointer) and presses are ignored.
    void SetPauseButtonShown(bool shown);
    bool PauseButtonShown() const { return buttonShown; }
    // Held: the button stays as it is, presses are ignored.
    void SetPauseHeld(bool held) { pauseHeld = held; }
    bool PauseHeld() const { return pauseHeld; }

    // The button's press: pauses the game unless the button is hidden or the pause is held.
    void PressPause();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    Engine::EventHandle pauseClickHandle = 0;
    bool buttonShown = true;
    bool pauseHeld = false;
};

} // namespace Framework
