/*
 * Links the three settings switches to the audio manager, the haptics module and the settings
 * record. OnInit adds the listeners and applies the stored settings, BeforeOpen copies the record
 * into the switches, and each switch handler updates both the record and the live system.
 * OnResumeClick hands the record to DataManager, and OnDestroy takes the listeners off again.
 */
#include "ui/PauseDialog.h"

#include "app/App.h"
#include "app/DataManager.h"
#include "audio/AudioManager.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "ui/Button.h"
#include "ui/Toggle.h"

namespace Framework {

namespace {
float Volume(bool enabled) { return enabled ? 1.0f : 0.0f; }
} // namespace

void PauseDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("effectsVolumeToggle", effectsVolumeToggle);
    f.Required("musicVolumeToggle", musicVolumeToggle);
    f.Required("vibrationsToggle", vibrationsToggle);
    f.Required("resumeButton", resumeButton);
}

void PauseDialog::OnInit() {
    Engine::Ref<PauseDialog> self(this);
    // Adds one listener and returns its handle, or 0 when the toggle is absent. The lambda tests
    // its reference to the dialog before calling the handler, so a call after the dialog is gone
    // does nothing.
    auto bind = [&self](Toggle* toggle, void (PauseDialog::*handler)(bool)) -> Engine::EventHandle {
        if (!toggle) return 0;
        return toggle->OnValueChanged.Add([self, handler](bool on) {
            if (self) (self.Get()->*handler)(on);
        });
    };
    // A nonzero first handle means the toggles are already bound, so a repeated OnInit does not
    // make a handler run twice per change.
    if (!toggleHandles[0]) {
        toggleHandles[0] = bind(effectsVolumeToggle.Get(), &PauseDialog::OnEffectsEnabledChanged);
        toggleHandles[1] = bind(musicVolumeToggle.Get(), &PauseDialog::OnMusicEnabledChanged);
        toggleHandles[2] = bind(vibrationsToggle.Get(), &PauseDialog::OnHapticsEnabledChanged);
    }
    if (Button* b = resumeButton.Get(); b && !resumeClickHandle) {
        resumeClickHandle = b->OnClick.Add([self] {
            if (self) self->OnResumeClick();
        });
    }
    const SettingsSaveData* settings = App::settingsSaveData.get();
    if (!settings) return;
    if (OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance()) {
        audio->soundVolume = Volume(settings->effectsEnabled);
        audio->musicVolume = Volume(settings->musicEnabled);
    }
    // Goes through the switch handler to reach the haptics module; the flag it writes back is the
    // value the record already had.
    OnHapticsEnabledChanged(settings->hapticsEnabled);
}

void PauseDialog::BeforeOpen() {
    const SettingsSaveData* settings = App::settingsSaveData.get();
    if (!settings) return;
    if (Toggle* t = effectsVolumeToggle.Get()) t->SetState(settings->effectsEnabled);
    if (Toggle* t = musicVolumeToggle.Get()) t->SetState(settings->musicEnabled);
    if (Toggle* t = vibrationsToggle.Get()) t->SetState(settings->hapticsEnabled);
}

void PauseDialog::OnEffectsEnabledChanged(bool enabled) {
    if (App::settingsSaveData) App::settingsSaveData->effectsEnabled = enabled;
    if (OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance()) audio->soundVolume = Volume(enabled);
}

void PauseDialog::OnMusicEnabledChanged(bool enabled) {
    if (App::settingsSaveData) App::settingsSaveData->musicEnabled = enabled;
    if (OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance()) {
        audio->musicVolume = Volume(enabled);
        audio->RefreshMusicState();
    }
}

void PauseDialog::OnHapticsEnabledChanged(bool enabled) {
    if (App::settingsSaveData) App::settingsSaveData->hapticsEnabled = enabled;
    if (Engine::World* w = world()) w->Module<Engine::Haptics>().SetHapticsActive(enabled);
}

void PauseDialog::OnResumeClick() {
    App::ResumeGame(0.0f, nullptr);
    // Saves the whole record once, after any number of switch changes, instead of at every change.
    if (App::settingsSaveData) DataManager::SaveData(*App::settingsSaveData);
}

// Takes each listener off a control that still exists and zeroes the handles, so that a later
// OnInit could bind again. The base class's OnDestroy runs last.
void PauseDialog::OnDestroy() {
    Toggle* toggles[3] = {effectsVolumeToggle.Get(), musicVolumeToggle.Get(), vibrationsToggle.Get()};
    for (int i = 0; i < 3; ++i) {
        if (toggles[i] && toggleHandles[i]) toggles[i]->OnValueChanged.Remove(toggleHandles[i]);
        toggleHandles[i] = 0;
    }
    if (Button* b = resumeButton.Get(); b && resumeClickHandle) b->OnClick.Remove(resumeClickHandle);
    resumeClickHandle = 0;
    Dialog::OnDestroy();
}

} // namespace Framework
