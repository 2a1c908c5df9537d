// The always-on overlay of a level: its pause button pauses the game, and the pause makes the
// scene controller open the pause dialog.
#pragma once

#include "ui/Dialog.h"

namespace Framework {

class OverlayDialog : public Dialog {
public:
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    Engine::Ref<Button> pauseButton;
    Engine::EventHandle pauseClickHandle = 0;
};

} // namespace Framework
