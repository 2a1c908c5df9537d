// The audio backend: the device side of the audio world. The world keeps the playback state
// of every source (playing, time, delays, loops) on the world's clock and computes gains,
// pitches, directions and filters; a backend only makes the voices it is told about audible.
// So game logic behaves the same on OpenAL and on the null backend.
#pragma once

#include "platform/core/Math.h"

namespace Engine {

class AudioClip;

struct AudioConfiguration {
    int sampleRate = 48000;  // output rate asked of the device, Hz
    int dspBufferSize = 512; // frames per mixing period (latency)
    int numRealVoices = 32;  // voices heard at once; the rest play on silently (virtual)
};

struct AudioVoiceParams {
    float gain = 1.0f;  // linear, with volume, roll-off, mixer and listener volume applied
    float pitch = 1.0f; // playback rate, doppler included; 0 holds the voice still
    bool loop = false;
    // Where the voice comes from in listener space (x right, y up, z forward), length 0..1:
    // zero is centred (2D), a unit vector fully directional.
    Vector3 direction{0.0f};
    float lowPassCutoff = 22000.0f; // Hz; 22000 and above: no filter
    bool paused = false;
};

using AudioVoiceId = int; // -1: none

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual const char* Name() const = 0;
    // True when nothing is heard (the null backend); the world then never loads clip data.
    virtual bool IsSilent() const = 0;
    // Applies a new configuration. The world releases every voice first and starts them again
    // afterwards. False when the device refused it; the old configuration stays.
    virtual bool Reset(const AudioConfiguration& configuration) = 0;
    virtual int OutputSampleRate() const = 0;

    // A free voice, or -1 when the device has none left.
    virtual AudioVoiceId AcquireVoice() = 0;
    virtual void ReleaseVoice(AudioVoiceId voice) = 0; // stops it
    virtual void StartVoice(AudioVoiceId voice, const AudioClip& clip, int offsetFrames,
                            const AudioVoiceParams& params) = 0;
    virtual void UpdateVoice(AudioVoiceId voice, const AudioVoiceParams& params) = 0;
    virtual void SeekVoice(AudioVoiceId voice, int offsetFrames) = 0;
    // The device's own view of a voice (diagnostics and tests).
    virtual bool IsVoicePlaying(AudioVoiceId voice) const = 0;

    // Brackets the world's per-frame updates (batching on devices that support it).
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
};

} // namespace Engine
