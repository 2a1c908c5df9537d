// Sections: set-up · registration · advancing playback · hearing (sync with the backend)
#include "platform/audio/AudioWorld.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSpatial.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/openal/OpenALBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- set-up --------------------------------------------------------------------------------
AudioWorld::AudioWorld(World& w) : AudioWorld(w, std::make_unique<NullAudioBackend>(), AudioConfiguration{}) {}

// A null argument is replaced by the null audio backend, so the other methods can use `backend`
// without a check. SetBackend keeps the same rule by ignoring null.
AudioWorld::AudioWorld(World& w, std::unique_ptr<IAudioBackend> b, const AudioConfiguration& config)
    : world(w), backend(std::move(b)), configuration(config) {
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    candidates.reserve(64);
}

// Runs while `backend` is still alive and sets the sources' voice ids to -1, so none keeps an id
// of a backend that is gone. Registered sources are dereferenced here, so a source must unregister
// before it dies.
AudioWorld::~AudioWorld() { ReleaseAll(); }

// Chooses the backend first, falling back to the null one when OpenAL gives none, then swaps it
// into the module the world already has, which keeps its sources and listeners, or adds a new
// module. The world owns the module behind the returned reference.
AudioWorld& AudioWorld::Install(World& world, const AudioWorldOptions& options) {
    std::unique_ptr<IAudioBackend> chosen;
    if (options.backend == AudioBackendKind::OpenAL) {
        std::string error;
        chosen = CreateOpenALBackend(options.configuration, options.deviceName, error);
        if (!chosen) Log::Info("Audio: " + error + "; carrying on without sound (null audio backend)");
        OpenALBackendInfo info;
        if (chosen && DescribeOpenALBackend(*chosen, info))
            Log::Info("Audio: OpenAL on '" + info.deviceName + "', " + std::to_string(info.sampleRate) + " Hz, " +
                      std::to_string(options.configuration.dspBufferSize) + "-frame buffer" +
                      (info.lowPassFilters ? "" : ", no low-pass filters"));
    }
    if (!chosen) chosen = std::make_unique<NullAudioBackend>(options.configuration);
    if (AudioWorld* existing = world.GetModule<AudioWorld>()) {
        // The new backend was already created with these options, so the configuration is only
        // recorded, without a Reset of the device.
        existing->configuration = options.configuration;
        existing->SetBackend(std::move(chosen));
        return *existing;
    }
    auto module = std::make_unique<AudioWorld>(world, std::move(chosen), options.configuration);
    AudioWorld* raw = module.get();
    world.AddModule(std::move(module), typeid(AudioWorld));
    return *raw;
}

void AudioWorld::SetBackend(std::unique_ptr<IAudioBackend> b) {
    if (!b) return;
    // Voice ids belong to the backend that gave them, so they go back to the old one before it is
    // replaced. ReleaseAll also clears `started`, which makes the next Sync start each playing
    // source on the new backend at its current position.
    ReleaseAll();
    backend = std::move(b);
}

bool AudioWorld::Reset(const AudioConfiguration& config) {
    // Voices are given up even if the device then refuses. Nothing is lost, since positions live
    // in the sources and the next Sync acquires voices again. `configuration` changes only on
    // success, so the voice limit in Sync follows what the device accepted.
    ReleaseAll();
    if (!backend->Reset(config)) {
        Log::Warning("Audio: the device refused the configuration (" + std::to_string(config.sampleRate) + " Hz, " +
                     std::to_string(config.dspBufferSize) + "-frame buffer); keeping the previous one");
        return false;
    }
    configuration = config;
    return true;
}

// NaN and both infinities give full volume; std::clamp alone would let NaN through into every
// gain.
void AudioWorld::SetListenerVolume(float v) { volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

// The listener registered last wins; when it unregisters, the one before it takes over.
AudioListener* AudioWorld::activeListener() const { return listeners.empty() ? nullptr : listeners.back(); }

// Counts the voice ids held, including those of paused sources and of clips still waiting for
// their data, so the number can be higher than what is heard.
int AudioWorld::RealVoiceCount() const {
    int n = 0;
    for (const AudioSource* s : sources) {
        n += s->main.voice >= 0;
        for (const auto& p : s->oneShots) n += p.voice >= 0;
    }
    return n;
}

bool AudioWorld::IsDevicePlaying(const AudioSource& s) const {
    return s.main.voice >= 0 && backend->IsVoicePlaying(s.main.voice);
}

// ---- registration --------------------------------------------------------------------------
void AudioWorld::Register(AudioSource* s) {
    if (std::find(sources.begin(), sources.end(), s) == sources.end()) sources.push_back(s);
}

void AudioWorld::Unregister(AudioSource* s) {
    auto it = std::find(sources.begin(), sources.end(), s);
    if (it == sources.end()) return;
    // `started` may stay set here, because Sync clears it whenever it acquires a new voice.
    ReleaseVoice(s->main.voice);
    for (auto& p : s->oneShots) ReleaseVoice(p.voice);
    sources.erase(it);
}

void AudioWorld::Register(AudioListener* l) {
    if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) return;
    listeners.push_back(l);
    if (listeners.size() > 1)
        Log::Warning("There are " + std::to_string(listeners.size()) +
                         " audio listeners in the scene. Please ensure there is always exactly one audio listener "
                         "in the scene.",
                     l);
    // The active listener may now be another object, so the old position says nothing about its
    // movement. Forgetting it gives a listener velocity of zero for one Sync instead of a false
    // doppler jump.
    listenerHasLast = false;
}

void AudioWorld::Unregister(AudioListener* l) {
    std::erase(listeners, l);
    listenerHasLast = false;
}

// Takes the id by reference and resets it to -1, so releasing twice is harmless.
void AudioWorld::ReleaseVoice(AudioVoiceId& voice) {
    if (voice >= 0) backend->ReleaseVoice(voice);
    voice = -1;
}

void AudioWorld::ReleaseAll() {
    for (AudioSource* s : sources) {
        ReleaseVoice(s->main.voice);
        s->main.started = false;
        for (auto& p : s->oneShots) {
            ReleaseVoice(p.voice);
            p.started = false;
        }
    }
}

// Advance uses the rates stored by the previous Sync, so a change of pitch or doppler reaches the
// playback position one frame after it is computed.
void AudioWorld::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input)
        Advance(world.time.unscaledDeltaTime);
    else if (phase == FramePhase::AfterLateUpdate)
        Sync();
}

// ---- advancing playback --------------------------------------------------------------------
namespace {
// Moves a playback on by `seconds`; false when a non-looping clip has ended.
bool Run(double seconds, double rate, bool looping, double& position, int frames, int frequency) {
    // The product is in clip frames: 0.02 s at rate 1.5 and 44100 Hz moves on by 1323.
    position += seconds * rate * frequency;
    // An empty clip ends at once, even when looping, which also keeps fmod below from dividing by
    // zero.
    if (frames <= 0) return false;
    if (position < frames) return true;
    if (!looping) return false;
    // The overshoot is kept, so loops stay in time: position 44500 in a clip of 44100 frames goes
    // on at 400. A step longer than the whole clip wraps correctly too.
    position = std::fmod(position, static_cast<double>(frames));
    return true;
}
} // namespace

void AudioWorld::Advance(float dt) {
    if (dt <= 0.0f) return;
    for (AudioSource* s : sources) {
        // A held source skips everything below: its delay, its clip and its one-shots all stand
        // still.
        if (s->paused || (paused && !s->ignoreListenerPause)) continue;
        auto& m = s->main;
        if (s->state == AudioSource::State::Delayed) {
            m.delay -= dt;
            if (m.delay <= 0.0) {
                // The part of the frame after the delay belongs to the clip. With 0.01 s left and
                // a frame of 0.016 s, the clip moves on by 0.006 s at once.
                double late = -m.delay;
                m.delay = 0.0;
                s->state = AudioSource::State::Playing;
                if (!Run(late, m.rate, s->loop, m.position, m.frames, m.frequency)) s->Stop();
            }
        } else if (s->state == AudioSource::State::Playing) {
            // A clip that is gone ends the playback just like one that ran out. Only the main
            // playback is reset; one-shots on the same source go on.
            if (!m.clip || !Run(dt, m.rate, s->loop, m.position, m.frames, m.frequency)) {
                ReleaseVoice(m.voice);
                s->state = AudioSource::State::Stopped;
                m.clip = nullptr;
                m.position = 0.0;
                m.started = false;
            }
        }
        auto& shots = s->oneShots;
        for (size_t i = 0; i < shots.size();) {
            auto& p = shots[i];
            if (p.clip && Run(dt, p.rate, false, p.position, p.frames, p.frequency)) {
                ++i;
                continue;
            }
            // The voice must be released before the last shot overwrites this entry, or its id
            // would be lost. The index stays put so that the shot moved in is advanced as well;
            // the order of the shots is not kept.
            ReleaseVoice(p.voice);
            p = std::move(shots.back());
            shots.pop_back();
        }
    }
}

// ---- hearing -------------------------------------------------------------------------------
void AudioWorld::Sync() {
    const float dt = world.time.unscaledDeltaTime;
    // Without a listener, sounds are heard from the world's origin, unrotated and at rest.
    Vector3 listenerPos{0.0f};
    Quaternion listenerRot = IdentityRotation();
    Vector3 listenerVel{0.0f};
    if (AudioListener* l = activeListener()) {
        listenerPos = l->transform()->position();
        listenerRot = l->transform()->rotation();
        if (listenerHasLast && dt > 0.0f) listenerVel = (listenerPos - listenerLastPosition) / dt;
        listenerLastPosition = listenerPos;
        listenerHasLast = true;
    }
    // Turns world directions into the listener's own frame, so that left and right follow the way
    // it faces.
    const Quaternion toListener = glm::inverse(listenerRot);

    backend->BeginFrame();
    candidates.clear();
    for (AudioSource* s : sources) {
        // A held source still becomes a candidate and keeps its voice, which is merely told to
        // pause.
        const bool held = s->paused || (paused && !s->ignoreListenerPause);
        // A delayed source does not count as sounding, so it takes no voice until its clip begins.
        const bool mainSounds = s->state == AudioSource::State::Playing && s->main.clip;
        if (!mainSounds && s->oneShots.empty()) {
            // Forgotten so that a source moved while silent does not start again with a huge
            // velocity and a false doppler shift.
            s->hasLastPosition = false;
            s->main.gain = 0.0f;
            continue;
        }
        // What the source's position and settings mean for every copy it plays.
        const float blend = Mathf::Clamp01(s->spatialBlend);
        float spatialGain = 1.0f;
        float doppler = 1.0f;
        // The stereo pan fades as the source becomes 3D: pan 1 at blend 0.25 leaves 0.75 to the
        // right.
        Vector3 direction{Mathf::Clamp(s->panStereo, -1.0f, 1.0f) * (1.0f - blend), 0.0f, 0.0f};
        if (blend > 0.0f) {
            Vector3 pos = s->transform()->position();
            // When no time has passed, the velocity of the frame before is kept.
            if (s->hasLastPosition && dt > 0.0f) s->velocity = (pos - s->lastPosition) / dt;
            if (!s->hasLastPosition) s->velocity = Vector3{0.0f};
            s->lastPosition = pos;
            s->hasLastPosition = true;
            Vector3 toSource = pos - listenerPos;
            float distance = std::sqrt(glm::dot(toSource, toSource));
            spatialGain = AudioSpatial::BlendGain(
                blend, AudioSpatial::RolloffGain(s->rolloffMode, distance, s->minDistance, s->maxDistance,
                                                 s->customRolloffCurve));
            float level = std::clamp(s->dopplerLevel, 0.0f, 5.0f);
            // The blend scales the shift and not the whole pitch: a doppler factor of 1.2 at blend
            // 0.5 gives 1.1.
            if (level > 0.0f)
                doppler = 1.0f + blend * (AudioSpatial::DopplerFactor(toSource, s->velocity, listenerVel, level) - 1.0f);
            // A source at the listener's own position has no direction to normalise, so only the
            // pan remains. Otherwise spread shortens the vector: 90 degrees halves it and 180
            // removes it.
            if (distance > 1e-5f) {
                float directional = blend * (1.0f - std::clamp(s->spread, 0.0f, 180.0f) / 180.0f);
                direction += (toListener * (toSource / distance)) * directional;
            }
        }
        float mixGain = 1.0f;
        float cutoff = Decibels::OPEN_CUTOFF;
        if (AudioMixerGroup* g = s->outputAudioMixerGroup.Get()) {
            mixGain = g->ChainGain();
            cutoff = g->ChainCutoff();
        }
        const float listenerGain = s->ignoreListenerVolume ? 1.0f : volume;
        // A muted source stays a candidate at gain 0, so among equal priorities it is the first to
        // lose its voice.
        const float base = s->mute ? 0.0f : Mathf::Clamp01(s->volume) * spatialGain * mixGain * listenerGain;
        // Pitch -1.5 plays at rate 1.5, and pitch 0 gives rate 0, with which Advance leaves the
        // position where it is.
        const float rate = std::fabs(Mathf::Clamp(s->pitch, -3.0f, 3.0f)) * doppler;
        const int priority = std::clamp(s->priority, 0, 256);

        AudioVoiceParams params;
        params.pitch = rate;
        params.direction = direction;
        params.lowPassCutoff = cutoff;
        params.paused = held;
        if (mainSounds) {
            s->main.gain = base;
            s->main.rate = rate;
            params.gain = base;
            params.loop = s->loop;
            candidates.push_back({s, -1, priority, static_cast<int>(candidates.size()), params});
        } else {
            s->main.gain = 0.0f;
        }
        // The same params serve the one-shots, so the main clip's loop flag has to be cleared
        // first.
        params.loop = false;
        for (size_t i = 0; i < s->oneShots.size(); ++i) {
            auto& p = s->oneShots[i];
            if (!p.clip) continue; // its clip is gone; dropped in the next advance
            p.gain = base * p.volumeScale;
            p.rate = rate;
            params.gain = p.gain;
            candidates.push_back({s, static_cast<int>(i), priority, static_cast<int>(candidates.size()), params});
        }
    }

    // The device hears the most important voices; the others keep their time silently.
    const size_t limit = static_cast<size_t>(std::max(0, configuration.numRealVoices));
    // Sorting matters only when some must go silent. A limit of 0 makes every playback virtual.
    if (candidates.size() > limit) {
        // std::sort with the order as the last key: stable without a temporary buffer.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            // With a limit of 2, priorities 128, 0, 128 and gains 0.9, 0.1, 0.5, the second and
            // first are kept and the third goes virtual.
            if (a.priority != b.priority) return a.priority < b.priority;
            if (a.params.gain != b.params.gain) return a.params.gain > b.params.gain;
            return a.order < b.order;
        });
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        AudioSource::Playback& p = c.slot < 0 ? c.source->main : c.source->oneShots[static_cast<size_t>(c.slot)];
        if (i >= limit) {
            // Only the voice is lost. Advance keeps moving the position, so a playback that wins a
            // voice back is started where it has got to by then.
            ReleaseVoice(p.voice);
            p.started = false;
            continue;
        }
        if (p.voice < 0) {
            p.voice = backend->AcquireVoice();
            p.started = false;
            if (p.voice < 0) continue; // the device is out of voices: virtual for now
        }
        if (!p.started) {
            // A silent backend needs no samples, so the clip's data is not requested here and
            // nothing waits for it.
            if (!HasSound()) {
                backend->StartVoice(p.voice, *p.clip, static_cast<int>(p.position), c.params);
            } else if (p.clip->RequestAudioData()) {
                // Music and loops start late where they have got to; a sound effect that
                // waited for its data longer than the ear forgives is left out.
                const double waited =
                    p.waitedFrom < 0.0 ? 0.0 : (p.position - p.waitedFrom) / std::max(1, p.frequency);
                // A one-shot that moved 3528 frames at 44100 Hz since it first waited is 80 ms
                // late and is left out. Loops skip this test, so a position that has wrapped round
                // does not matter.
                if (c.params.loop || waited * 1000.0 <= LATE_START_LIMIT_MS)
                    backend->StartVoice(p.voice, *p.clip, static_cast<int>(p.position), c.params);
            } else if (p.clip->loadState() == AudioDataLoadState::Loading) {
                // Set only in the first waiting frame, so the lateness counts from there and the
                // loader is hurried once per wait.
                if (p.waitedFrom < 0.0) {
                    p.waitedFrom = p.position;
                    p.clip->HurryAudioData(); // wanted now: before the clips nobody plays yet
                }
                continue; // asked again next frame
            }
            // Also reached when a late effect was left out, or when the data is neither ready nor
            // loading. Marking it started stops later frames from trying again, while Advance runs
            // it to its end in silence.
            p.started = true;
            // StartVoice was given the current position, so a seek made before the start is
            // already covered.
            p.seek = false;
            p.waitedFrom = -1.0;
        } else {
            // Only a position changed by hand is sent to a started voice; in normal play the
            // device moves on by itself beside `position`.
            if (p.seek) backend->SeekVoice(p.voice, static_cast<int>(p.position));
            p.seek = false;
            backend->UpdateVoice(p.voice, c.params);
        }
    }
    backend->EndFrame();
}

} // namespace Engine
