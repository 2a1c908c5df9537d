// AudioManager: the one audio manager of the process, kept across scene changes. It owns
// growing pools of audio sources for the sound effects (2D sources on the "AUDIO_SOURCES"
// holder, 3D sources each on a child object), remembers the effect each source last played,
// enforces the effects' concurrency limits, and holds the music source, the global effect and
// music volumes and the named sound set.
//
// The game's settings write soundVolume and musicVolume (1 or 0); scenes and the music switch
// call RefreshMusicState.
//
// Sections: instance and life · effect sources · music
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class Camera;
class GameObject;
class HapticPatternSet;
class Scene;
struct SceneInfo;
} // namespace Engine

namespace OrrinAudio {

class SoundEffect;
class Sounds;

class AudioManager : public Engine::Component {
public:
    static constexpr const char* SOURCES_NAME = "AUDIO_SOURCES";
    static constexpr const char* SOURCE_3D_NAME = "Source";
    static constexpr int DESKTOP_DSP_BUFFER_SIZE = 512; // frames
    static constexpr int IPHONE_DSP_BUFFER_SIZE = 256;

    // ---- content
    Engine::Ref<Engine::AudioSource> music;   // the music player
    Engine::Ref<Engine::AudioClip> carScene;  // music of the driving levels
    Engine::Ref<Engine::AudioClip> gameScene; // music of the on-foot levels
    // Build-list positions that choose the music: the driving level, and the first on-foot level
    // (it and every later one play gameScene). Content, like the build list itself.
    int carSceneIndex = 1;
    int firstGameSceneIndex = 2;
    Engine::Ref<Sounds> sfx; // the named sound set
    // The feel of the haptic presets on this platform; applied once at start (optional).
    Engine::Ref<Engine::HapticPatternSet> hapticPatterns;

    // ---- run time
    Engine::Ref<Engine::GameObject> sourcesGO;                      // holder of the 2D sources
    std::vector<Engine::Ref<Engine::AudioSource>> audioSources;     // 2D pool
    std::vector<Engine::Ref<Engine::AudioSource>> timeAudioSources; // a second 2D pool
    std::vector<Engine::Ref<Engine::AudioSource>> audioSources3D;   // 3D pool
    struct SourceEffect {
        Engine::Ref<Engine::AudioSource> source;
        Engine::Ref<SoundEffect> effect;
    };
    // The effect last given to each source, in the order the sources were first mapped.
    std::vector<SourceEffect> sourceEffectMap;
    Engine::Tween stopMusicTween, startMusicTween; // the fades of ChangeMusic
    Engine::Ref<Engine::Camera> cam;               // the main camera when the manager was enabled

    float soundVolume = 1.0f; // effects, 0 or 1 from the settings
    float musicVolume = 1.0f; // music, 0 or 1 from the settings
    float defaultMusicVolume = 1.0f;
    float musicFadeVolume = 1.0f; // fade factor of ChangeMusic

    // ---- instance and life
    static AudioManager* Instance();
    void Init();
    // Forgets the three pools and the source map.
    void ClearReferences();
    void OnSceneLoaded(Engine::Scene& scene); // ClearReferences, then Init

    // ---- effect sources
    Engine::AudioSource* GetFreeAudioSource(SoundEffect& effect);
    Engine::AudioSource* GetFreeAudioSource3D(SoundEffect& effect);
    Engine::AudioSource* GetFreeTimeAudioSource(SoundEffect& effect);
    // The first source of the effect that is not playing, else the one furthest into its clip.
    Engine::AudioSource* GetOldestSource(const SoundEffect& effect) const;
    bool IsBelowConcurrentLimit(const SoundEffect& effect) const;
    void StopAllSourcesOfEffect(const SoundEffect& effect);
    // The effect a source was last given (null when none).
    SoundEffect* EffectOf(const Engine::AudioSource* source) const;
    float GetSoundVolume() const { return soundVolume; }
    // Unscaled seconds of the manager's world (the clock of minDelay and the sequential reset).
    float Now() const;

    // ---- music
    float FinalMusicVolume() const { return musicVolume * musicFadeVolume; }
    // Fades the music in (musicVolume 1) or out (musicVolume 0) through the mixer.
    void RefreshMusicState();
    void CarSceneClip();
    void GameSceneClipChange();
    // Fades musicFadeVolume out over `fade` s, changes the clip after `duration` s (real time),
    // fades back in and plays. Nothing when there is no music source or the clip is the same.
    void ChangeMusic(float duration, float fade, Engine::AudioClip* clip);
    bool IsMusicMuted() const;
    // Done whenever a scene becomes active (after giving the main camera an audio listener
    // when the scene has none): the driving level (carSceneIndex) plays carScene, the on-foot
    // levels (firstGameSceneIndex and later) gameScene, unless that clip already plays; the intro
    // keeps what plays. Also opens the music's low-pass when a scene change cut a muffle short.
    void ChooseSceneMusic(int buildIndex);
    Sounds* Sfx() const { return sfx.Get(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The "AUDIO_SOURCES" child holding the 2D sources, made when missing.
    Engine::GameObject* SourcesHolder();
    Engine::AudioSource* FreeSource(std::vector<Engine::Ref<Engine::AudioSource>>& pool, SoundEffect& effect,
                                    bool spatial);
    Engine::AudioSource* AddPoolSource(bool spatial);
    void Map(Engine::AudioSource* source, SoundEffect& effect);
    void OnActiveSceneChanged(const Engine::SceneInfo& from, const Engine::SceneInfo& to);

    void ApplyHapticPatterns();
    void PlayMusic();
    void EnsureListener();

    Engine::EventHandle sceneChangedHandle = 0;
    Engine::RoutineHandle changeMusicRoutine;
    bool musicWaitsForStart = false;
};

} // namespace OrrinAudio
