// AudioWorld: the world module that runs audio. The program installs it with a choice of
// backend; a component that finds none gets one on the null backend. Audio is optional: when
// OpenAL cannot open a device the world logs one info line and carries on with the null
// backend, so the game never fails for want of a sound card.
//
// Per frame: at the start (Input phase) every playing source advances by the frame's real
// time; after LateUpdate (where cameras and objects have moved) gains, pitches, directions and
// filters are computed and handed to the backend, voices are given to the most important
// sources and the rest go virtual. A clip whose data is still being made (SoundLoader) starts
// once it is ready; until then its source keeps time as if it sounded.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/World.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioListener;
class AudioSource;

enum class AudioBackendKind { Null, OpenAL };

struct AudioWorldOptions {
    AudioBackendKind backend = AudioBackendKind::OpenAL;
    AudioConfiguration configuration;
    std::string deviceName; // empty: the system's default output
};

class AudioWorld final : public WorldModule {
public:
    // A sound effect whose data came later than this after it was played is skipped.
    static constexpr double LATE_START_LIMIT_MS = 40.0;

    explicit AudioWorld(World& world); // null backend, default configuration
    AudioWorld(World& world, std::unique_ptr<IAudioBackend> backend, const AudioConfiguration& configuration);
    ~AudioWorld() override;

    // Creates the world's audio module (or swaps the backend of the existing one).
    static AudioWorld& Install(World& world, const AudioWorldOptions& options);

    IAudioBackend& Backend() { return *backend; }
    const char* BackendName() const { return backend->Name(); }
    bool HasSound() const { return !backend->IsSilent(); }
    // Replaces the backend; playing sources carry on on the new one.
    void SetBackend(std::unique_ptr<IAudioBackend> backend);

    const AudioConfiguration& GetConfiguration() const { return configuration; }
    // Applies a configuration to the device (buffer size, sample rate, voices); sources keep
    // playing. False (with a warning) when the device refused it.
    bool Reset(const AudioConfiguration& configuration);

    float listenerVolume() const { return volume; }
    void SetListenerVolume(float v);
    bool listenerPause() const { return paused; }
    void SetListenerPause(bool p) { paused = p; }
    AudioListener* activeListener() const;

    int RealVoiceCount() const; // voices on the device now
    // The device's own word on whether the source's clip is sounding (diagnostics and tests).
    bool IsDevicePlaying(const AudioSource& source) const;

    void OnPhase(FramePhase phase) override;

    // Registration by the components (OnEnable / OnDisable).
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);
    void ReleaseVoice(AudioVoiceId& voice);

private:
    struct Candidate {
        AudioSource* source;
        int slot; // -1 main, else one-shot index
        int priority;
        int order; // registration order, the last tie-breaker
        AudioVoiceParams params;
    };
    void Advance(float dt);
    void Sync();
    void ReleaseAll();

    World& world;
    std::unique_ptr<IAudioBackend> backend;
    AudioConfiguration configuration;
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    std::vector<Candidate> candidates; // reused every frame
    Vector3 listenerLastPosition{0.0f};
    bool listenerHasLast = false;
    float volume = 1.0f;
    bool paused = false;
};

} // namespace Engine
