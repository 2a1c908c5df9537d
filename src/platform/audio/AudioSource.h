// AudioSource: plays clips from its object's position, 2D (spatialBlend 0) or 3D with distance
// roll-off, doppler and spread, through an optional mixer group.
//
// Playback follows the engine's rules and runs on real (unscaled) time, so sounds go on while
// the time scale is 0; Pause or the listener's pause stops them. The source's state lives in
// the audio world and advances with the world's frames on every backend, so `isPlaying`,
// `time` and loops behave the same with or without a sound device:
// - Play restarts from the beginning (or from `time` set while stopped); isPlaying is true at
//   once and turns false in the first frame past the end of a non-looping clip.
// - PlayDelayed: isPlaying is true during the delay, `time` stays 0 until the clip starts.
// - PlayOneShot layers extra copies on the source; they count for isPlaying and end with Stop.
// - Disabling the component stops it; enabling it plays the clip again when playOnAwake.
// - Negative pitch plays forwards at the same speed (devices cannot play backwards);
//   pitch 0 holds the sound still.
// - When more voices sound than the device allows, the lowest priority (highest number) and
//   then the quietest go silent but keep their time (virtual), as in the engine.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSpatial.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace Engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
public:
    Ref<AudioMixerGroup> outputAudioMixerGroup;
    bool mute = false;          // keeps playing, heard at volume 0
    bool playOnAwake = true;
    bool loop = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    int priority = 128;         // 0 (most important) .. 256
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // -3..3, playback rate
    float panStereo = 0.0f;     // -1 left .. 1 right, for the 2D part
    float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D
    float dopplerLevel = 1.0f;  // 0..5
    float spread = 0.0f;        // degrees 0..360; 180 and more: no direction
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;   // metres
    float maxDistance = 500.0f;
    // Custom roll-off: points (distance / maxDistance, gain), see AudioSpatial::RolloffGain.
    std::vector<Vector2> customRolloffCurve;

    AudioClip* clip() const;
    // A different clip stops the source, as in the engine.
    void SetClip(AudioClip* clip);

    bool isPlaying() const;
    float time() const;       // seconds into the clip
    void SetTime(float seconds);
    int timeSamples() const;  // frames into the clip
    void SetTimeSamples(int frames);

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    // As heard in the last audio frame: the linear gain after roll-off, mixer and listener, the
    // rate after doppler, and whether a device voice plays it (false: virtual or stopped).
    float audibleGain() const { return main.gain; }
    float effectivePitch() const { return main.rate; }
    bool hasVoice() const { return main.voice >= 0; }

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioWorld;
    enum class State { Stopped, Delayed, Playing };
    struct Playback {
        Ref<AudioClip> clip;
        double position = 0.0; // frames
        double delay = 0.0;    // seconds left before the start (Delayed)
        float volumeScale = 1.0f;
        float gain = 0.0f;     // last computed
        float rate = 1.0f;     // last computed playback rate
        int frames = 0;        // clip frames and rate, taken at the start
        int frequency = 0;
        AudioVoiceId voice = -1;
        bool started = false;  // the voice was started on the device
        bool seek = false;     // position changed by hand
        double waitedFrom = -1.0; // position when it first waited for its clip's data (-1: never)
    };
    bool Startable() const;
    void Begin(Playback& p, AudioClip* c, double startFrames);
    void ReleaseVoices(bool oneShotsToo);

    Ref<AudioClip> clipRef;
    State state = State::Stopped;
    bool paused = false;
    Playback main;
    std::vector<Playback> oneShots;
    double pendingStart = 0.0; // frames, `time` set while stopped
    Vector3 lastPosition{0.0f};
    Vector3 velocity{0.0f};
    bool hasLastPosition = false;
};

} // namespace Engine
