/*
 * Each named sound looks up the audio manager's sound set at the moment it is asked for and passes
 * one effect to Play, so without a manager, a sound set or an effect the call does nothing.
 */
#include "ui/UiSounds.h"

#include "audio/AudioManager.h"
#include "audio/SoundEffect.h"
#include "audio/Sounds.h"

namespace Framework::UiSounds {

namespace {
OrrinAudio::Sounds* SoundSet() {
    OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance();
    return audio ? audio->Sfx() : nullptr;
}
} // namespace

void PlayButtonClick() {
    if (OrrinAudio::Sounds* sounds = SoundSet()) Play(sounds->buttonClick.Get());
}

void PlayCantClick() {
    if (OrrinAudio::Sounds* sounds = SoundSet()) Play(sounds->cantClick.Get());
}

void PlayUpgradeCompleted() {
    if (OrrinAudio::Sounds* sounds = SoundSet()) Play(sounds->upgradeCompleted.Get());
}

void Play(OrrinAudio::SoundEffect* effect) {
    if (effect) effect->Play(1.0f);
}

} // namespace Framework::UiSounds
