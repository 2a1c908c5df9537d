// Sounds: the game's named sound set and its audio mixer. The mixer exposes "MusicVol" (dB,
// the music group's volume) and "MuffleFreq" (Hz, a low-pass on the music group); the music
// switch and the cinematics move them with tweens.
#pragma once

#include "platform/core/Asset.h"
#include "platform/tween/Tween.h"

namespace Engine {
class AudioMixer;
}

namespace OrrinAudio {

class SoundEffect;

class Sounds : public Engine::Asset {
public:
    static constexpr const char* MUSIC_VOLUME = "MusicVol";  // dB
    static constexpr const char* MUFFLE_FREQ = "MuffleFreq"; // Hz
    static constexpr float MUSIC_ON_DB = 0.0f;
    static constexpr float MUSIC_OFF_DB = -80.0f;
    static constexpr float MUSIC_LOWERED_DB = -10.0f;
    static constexpr float MUSIC_SWITCH_SECONDS = 0.25f;
    static constexpr float MUSIC_ADJUST_SECONDS = 10.0f;
    static constexpr float MUFFLED_HZ = 150.0f;
    static constexpr float OPEN_HZ = 22000.0f;

    Engine::Ref<Engine::AudioMixer> mixer;
    Engine::Ref<SoundEffect> testSound;
    Engine::Ref<SoundEffect> buttonClick;
    Engine::Ref<SoundEffect> cantClick;
    Engine::Ref<SoundEffect> popUp;
    Engine::Ref<SoundEffect> toolInfoPopUp;
    Engine::Ref<SoundEffect> hitWood;
    Engine::Ref<SoundEffect> hitPlastic;
    Engine::Ref<SoundEffect> hitMetal;
    Engine::Ref<SoundEffect> hitTree;
    Engine::Ref<SoundEffect> destroyWood;
    Engine::Ref<SoundEffect> destroyPlastic;
    Engine::Ref<SoundEffect> destroyMetal;
    Engine::Ref<SoundEffect> destroyTree;
    Engine::Ref<SoundEffect> upgrade;
    Engine::Ref<SoundEffect> upgradeCompleted;
    Engine::Ref<SoundEffect> lootTouch;
    Engine::Ref<SoundEffect> lootDropSpawn;
    Engine::Ref<SoundEffect> lootCounter;
    Engine::Ref<SoundEffect> whoosh;

    // Run time: the running muffle sequence.
    Engine::Sequence sequence;

    // "MusicVol" to 0 dB / -80 dB over 0.25 s of real time.
    void MusicOn();
    void MusicOff();
    // "MusicVol" to 0 dB / -10 dB over 10 s.
    void AdjustMusicVolumeUp();
    void AdjustMusicVolumeDown();
    // "MuffleFreq" to 150 Hz over 0.25 s, held 4 s, then back to 22000 Hz over 5 s.
    void CinematicMuffle();
    // "MuffleFreq" to 22000 Hz over 0.25 s of real time.
    void CinematicUnMuffle();

    // Current value of an exposed parameter (`fallback` without a mixer or parameter).
    float Parameter(const char* name, float fallback) const;

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Tween TweenParameter(const char* name, float target, float duration);
    // Replaces the running music-volume tween with one to `db` ("MusicVol").
    void MoveMusicVolume(float db, float seconds, bool realTime);
    Engine::Tween musicVolumeTween; // the last music switch or adjustment
};

} // namespace OrrinAudio
