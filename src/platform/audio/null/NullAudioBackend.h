// The silent backend: headless runs, tests and machines without a sound device. It makes no
// sound and loads no clip data, but keeps every voice it is given (clip, offset, gain, pitch,
// direction, cutoff, paused) so tests can see what would be heard.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace Engine {

class NullAudioBackend final : public IAudioBackend {
public:
    struct Voice {
        bool inUse = false;
        bool playing = false;
        Ref<AudioClip> clip;
        std::string clipName;
        int startOffset = 0; // frames, at the last start or seek
        int starts = 0;      // how often this voice was started
        AudioVoiceParams params;
    };

    explicit NullAudioBackend(const AudioConfiguration& configuration = {}) : config(configuration) {}

    const char* Name() const override { return "null"; }
    bool IsSilent() const override { return !heard; }
    // Tests stand it in for a device that is heard: the world then needs clip data to start.
    void SetHeard(bool isHeard) { heard = isHeard; }
    bool Reset(const AudioConfiguration& configuration) override;
    int OutputSampleRate() const override { return config.sampleRate; }

    AudioVoiceId AcquireVoice() override;
    void ReleaseVoice(AudioVoiceId voice) override;
    void StartVoice(AudioVoiceId voice, const AudioClip& clip, int offsetFrames, const AudioVoiceParams& params) override;
    void UpdateVoice(AudioVoiceId voice, const AudioVoiceParams& params) override;
    void SeekVoice(AudioVoiceId voice, int offsetFrames) override;
    bool IsVoicePlaying(AudioVoiceId voice) const override;

    const std::vector<Voice>& Voices() const { return voices; }
    // The voice playing `clip`, or null.
    const Voice* FindPlaying(const AudioClip* clip) const;
    int PlayingCount() const;
    int ResetCount() const { return resets; }
    const AudioConfiguration& Configuration() const { return config; }

private:
    Voice* Get(AudioVoiceId voice);
    std::vector<Voice> voices;
    AudioConfiguration config;
    int resets = 0;
    bool heard = false;
};

} // namespace Engine
