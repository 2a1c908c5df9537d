// The pause panel with the three settings switches (sound effects, music, vibration) and the
// resume button. It applies the stored settings when the dialog manager initialises it, writes
// every switch change into the settings record in memory, and stores the record on resume
// (the only store of the settings after start-up).
#pragma once

#include "ui/Dialog.h"

namespace Framework {

class Toggle;

class PauseDialog : public Dialog {
public:
    void OnEffectsEnabledChanged(bool enabled);
    void OnMusicEnabledChanged(bool enabled);
    void OnHapticsEnabledChanged(bool enabled);
    void OnResumeClick();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void BeforeOpen() override;
    void OnDestroy() override;

private:
    Engine::Ref<Toggle> effectsVolumeToggle;
    Engine::Ref<Toggle> musicVolumeToggle;
    Engine::Ref<Toggle> vibrationsToggle;
    Engine::Ref<Button> resumeButton;
    Engine::EventHandle resumeClickHandle = 0;
    Engine::EventHandle toggleHandles[3] = {0, 0, 0};
};

} // namespace Framework
