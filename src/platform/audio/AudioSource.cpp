/*
 * Keeps the playback state of one source: a main playback of its clip plus a list of one-shots,
 * each with its own position, rate and voice. Play, Pause and the time setters change only this
 * state, and voices are handed back to AudioWorld through ReleaseVoices. A position set while
 * stopped waits in pendingStart until the next Play uses it up. A single paused flag covers the
 * main playback and the one-shots.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioSource::Fields(FieldVisitor& f) {
    Component::Fields(f);
    // Loaded through a copy so that a changed clip goes through SetClip, which ends playback of
    // the old one.
    Ref<AudioClip> c = clipRef;
    f("clip", c);
    if (f.IsLoading()) SetClip(c.Get());
    f("outputAudioMixerGroup", outputAudioMixerGroup);
    f("mute", mute);
    f("playOnAwake", playOnAwake);
    f("loop", loop);
    f("ignoreListenerPause", ignoreListenerPause);
    f("ignoreListenerVolume", ignoreListenerVolume);
    f("priority", priority);
    f("volume", volume);
    f("pitch", pitch);
    f("panStereo", panStereo);
    f("spatialBlend", spatialBlend);
    f("dopplerLevel", dopplerLevel);
    f("spread", spread);
    f("rolloffMode", rolloffMode);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
    f("customRolloffCurve", customRolloffCurve);
}

AudioClip* AudioSource::clip() const { return clipRef.Get(); }

// Setting the same clip again leaves playback untouched. A different one stops the main playback
// but not the one-shots, and clearing paused lets those go on.
void AudioSource::SetClip(AudioClip* c) {
    if (clipRef.Get() == c) return;
    if (state != State::Stopped || paused) {
        state = State::Stopped;
        paused = false;
        ReleaseVoices(false);
        main.clip = nullptr;
    }
    clipRef = c;
    pendingStart = 0.0;
}

bool AudioSource::isPlaying() const {
    if (paused) return false;
    if (state != State::Stopped) return true;
    return !oneShots.empty();
}

// While playing, the frequency captured by Begin is used; while stopped, the answer is the start
// position waiting for the next Play.
float AudioSource::time() const {
    if (state == State::Playing) return main.frequency > 0 ? static_cast<float>(main.position / main.frequency) : 0.0f;
    if (state == State::Delayed) return 0.0f;
    AudioClip* c = clipRef.Get();
    return c && c->frequency() > 0 ? static_cast<float>(pendingStart / c->frequency()) : 0.0f;
}

int AudioSource::timeSamples() const {
    if (state == State::Playing) return static_cast<int>(main.position);
    if (state == State::Delayed) return 0;
    return static_cast<int>(pendingStart);
}

void AudioSource::SetTime(float seconds) {
    AudioClip* c = state == State::Stopped ? clipRef.Get() : main.clip.Get();
    int freq = state == State::Stopped ? (c ? c->frequency() : 0) : main.frequency;
    // Computed in double and rounded down: 0.5 seconds at 44100 Hz is frame 22050. Negative times
    // become 0.
    SetTimeSamples(static_cast<int>(std::floor(std::max(0.0f, seconds) * static_cast<double>(freq))));
}

void AudioSource::SetTimeSamples(int frames) {
    double f = std::max(0, frames);
    if (state == State::Stopped) {
        AudioClip* c = clipRef.Get();
        pendingStart = c ? std::min(f, static_cast<double>(std::max(0, c->samples() - 1))) : 0.0;
        return;
    }
    // The last valid position is frames - 1, so asking for 50000 in a clip of 48000 frames gives
    // 47999.
    main.position = std::min(f, static_cast<double>(std::max(0, main.frames - 1)));
    if (state == State::Playing) main.seek = true;
}

bool AudioSource::Startable() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("Can not play a disabled audio source", this);
    return false;
}

// Resets a playback for a new start, since main is reused. The voice is not touched, so a caller
// with a live one must release it first. The rate drops the sign of pitch and is at most 3: -2
// gives 2 and 5 gives 3.
void AudioSource::Begin(Playback& p, AudioClip* c, double startFrames) {
    p.clip = c;
    p.frames = c->samples();
    p.frequency = c->frequency();
    p.position = std::clamp(startFrames, 0.0, static_cast<double>(std::max(0, p.frames - 1)));
    p.delay = 0.0;
    p.rate = std::fabs(std::clamp(pitch, -3.0f, 3.0f));
    p.started = false;
    p.seek = false;
    p.waitedFrom = -1.0;
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
    if (!Startable()) return;
    AudioClip* c = clipRef.Get();
    if (!c) return;
    // Read before state and paused are overwritten below. Play on a running or paused source
    // starts from frame 0; only a stopped one honours pendingStart.
    bool restart = state != State::Stopped || paused;
    double from = restart ? 0.0 : pendingStart;
    if (main.voice >= 0) ReleaseVoices(false); // the device voice starts again from the new offset
    Begin(main, c, from);
    pendingStart = 0.0;
    paused = false;
    if (seconds > 0.0f) {
        main.delay = seconds;
        state = State::Delayed;
    } else {
        state = State::Playing;
    }
    hasLastPosition = false;
}

void AudioSource::Stop() {
    state = State::Stopped;
    paused = false;
    pendingStart = 0.0;
    // Must come before oneShots.clear(), because the voice ids are stored in those entries.
    ReleaseVoices(true);
    oneShots.clear();
    main.clip = nullptr;
    main.position = 0.0;
}

void AudioSource::Pause() {
    // An idle source stays unpaused.
    if (state != State::Stopped || !oneShots.empty()) paused = true;
}

void AudioSource::UnPause() { paused = false; }

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) {
        Log::Warning("PlayOneShot was called with a null audio clip", this);
        return;
    }
    if (!Startable()) return;
    Playback p;
    Begin(p, c, 0.0);
    p.volumeScale = std::max(0.0f, volumeScale);
    oneShots.push_back(std::move(p));
    // The flag is shared, so a one-shot also resumes a paused main clip.
    paused = false;
}

// Without a world or AudioWorld the ids are simply dropped. Clearing started lets a playback that
// continues be given a voice afresh.
void AudioSource::ReleaseVoices(bool oneShotsToo) {
    World* w = world();
    AudioWorld* audio = w ? w->GetModule<AudioWorld>() : nullptr;
    auto release = [&](Playback& p) {
        if (audio) audio->ReleaseVoice(p.voice);
        p.voice = -1;
        p.started = false;
    };
    release(main);
    if (oneShotsToo)
        for (auto& p : oneShots) release(p);
}

void AudioSource::OnEnable() {
    if (World* w = world()) w->Module<AudioWorld>().Register(this);
    if (playOnAwake && clipRef) Play();
}

void AudioSource::OnDisable() {
    // Stops first, so the voices are released before the source leaves the AudioWorld.
    Stop();
    if (World* w = world())
        if (AudioWorld* audio = w->GetModule<AudioWorld>()) audio->Unregister(this);
}

} // namespace Engine
