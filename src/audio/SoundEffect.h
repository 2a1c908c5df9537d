// SoundEffect: one sound of the game as a data asset: clips with a rule for choosing one, a
// volume, a pitch or pitch range, an optional random start delay, a minimum time between plays,
// a limit on copies sounding at once and optional 3D settings. Gameplay plays it with Play (2D)
// or Play3D (at a world position); the sources come from the AudioManager's pools.
//
// Times are seconds of unscaled (real) time. The run-time fields (lastIndex, nextResetTime,
// lastPlayTime) live in the shared asset for the whole run and are not stored in content.
#pragma once

#include "platform/audio/AudioSpatial.h"
#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"

#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
} // namespace Engine

namespace OrrinAudio {

// Optional 3D settings of an effect (SoundEffect::soundSettings3D).
class SoundSettings3D : public Engine::Asset {
public:
    float dopplerLevel = 1.0f;
    int spread = 0;     // degrees
    float blend = 0.0f; // spatial blend: 0 is 2D, 1 fully 3D
    bool useCustomVolumeCurves = false;
    Engine::AudioRolloffMode rolloffMode = Engine::AudioRolloffMode::Custom;
    float minDistance = 1.0f;   // metres
    float maxDistance = 500.0f; // metres
    // Gain over distance / maxDistance; the default is the straight line from 1 at 0 to 0 at 1.
    Engine::AnimationCurve volumeCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);

    // volumeCurve as the points of a source's custom roll-off (sampled once).
    const std::vector<Engine::Vector2>& RolloffPoints() const;

    void Fields(Engine::FieldVisitor& f) override;

private:
    mutable std::vector<Engine::Vector2> rolloffPoints; // empty: not sampled yet
};

class SoundEffect : public Engine::Asset {
public:
    enum class Mode { Random = 0, RandomNonLast = 1, SequentialAutoReset = 2 };
    enum class ConcurrentLimit { None = 0, DontPlay = 1, RestartOldest = 2 };

    bool muted = false; // plays at volume 0 (still takes a source)
    Engine::Ref<Engine::AudioMixerGroup> mixerAttach;
    float volume = 1.0f;
    float minDelay = 0.0f; // seconds between two plays
    ConcurrentLimit concurrentLimit = ConcurrentLimit::None;
    int maxConcurrentSounds = 1; // 0: no limit
    float sequentialResetTime = 1.0f;
    Mode mode = Mode::Random;
    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    bool looping = false; // 2D plays only
    bool pitchRange = false;
    float pitch = 1.0f; // clamped to [-3, 3] when used
    Engine::Vector2 pitchSlider{1.0f, 1.0f};
    bool playDelayed = false;
    Engine::Vector2 playDelayedSlider{1.0f, 1.0f}; // seconds
    int priority = 128;
    Engine::Ref<SoundSettings3D> soundSettings3D;

    // Run time.
    int lastIndex = -1;
    float nextResetTime = 0.0f;
    float lastPlayTime = 0.0f;

    std::string importantNotes; // the author's note

    // 2D: chooses a clip, then Play(index, muted ? 0 : volumeMultiplier). Null when nothing played.
    virtual Engine::AudioSource* Play(float volumeMultiplier = 1.0f);
    // 3D at a world position. Returns the source, or null when nothing played.
    virtual Engine::AudioSource* Play3D(Engine::Vector3 position, float volumeMultiplier = 1.0f);
    // 2D with a given clip index (clamped to the last clip).
    Engine::AudioSource* Play(int index, float volumeMultiplier);
    // Stops every playing source of this effect.
    void StopAll();

    // The clip index the mode gives now; moves the sequential reset time on.
    int ChooseIndex(float now);
    // Forgets the run-time state (as when the asset is enabled).
    void ResetRuntimeState();

    void Fields(Engine::FieldVisitor& f) override;
};

inline Engine::EnumNames EnumNamesOf(SoundEffect::Mode) {
    static const char* n[] = {"Random", "RandomNonLast", "SequentialAutoReset"};
    return {n, 3};
}
inline Engine::EnumNames EnumNamesOf(SoundEffect::ConcurrentLimit) {
    static const char* n[] = {"None", "DontPlay", "RestartOldest"};
    return {n, 3};
}

} // namespace OrrinAudio
