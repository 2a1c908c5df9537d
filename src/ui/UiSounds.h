// The sounds the UI framework plays, in one place: the audio manager's button click and
// upgrade-completed sounds, the refused tap's sound and a resource's count sound.
#pragma once

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework::UiSounds {

// The audio manager's `buttonClick`, when the manager and the sound exist.
void PlayButtonClick();
// The audio manager's `cantClick` (a refused tap), when the manager and the sound exist.
void PlayCantClick();
// The audio manager's `upgradeCompleted`, when the manager and the sound exist.
void PlayUpgradeCompleted();
// A sound effect in 2D at volume multiplier 1; nothing for null.
void Play(OrrinAudio::SoundEffect* effect);

} // namespace Framework::UiSounds
