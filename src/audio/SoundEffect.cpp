// Sections: fields · clip choice · 2D play · 3D play
#include "audio/SoundEffect.h"

#include "audio/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace OrrinAudio {
namespace {

// The static flag is shared by all effects: the warning appears once per run and names the effect
// that first found no manager.
AudioManager* ManagerFor(const SoundEffect& effect) {
    AudioManager* manager = AudioManager::Instance();
    static bool reported = false;
    if (!manager && !reported) {
        reported = true;
        Engine::Log::Warning("No AudioManager: sound effect " + effect.AssetPath() + " and others stay silent");
    }
    return manager;
}

// With pitchRange each play draws a new pitch between the slider's ends. A fixed pitch is clamped,
// so 5 plays at 3.
float ChoosePitch(const SoundEffect& e) {
    if (e.pitchRange) return Engine::Random::Range(e.pitchSlider.x, e.pitchSlider.y);
    return std::clamp(e.pitch, -3.0f, 3.0f);
}

// Must come after the source is fully set up. A delayed start draws its wait in seconds anew for
// each play.
void Start(const SoundEffect& e, Engine::AudioSource& source) {
    if (e.playDelayed)
        source.PlayDelayed(Engine::Random::Range(e.playDelayedSlider.x, e.playDelayedSlider.y));
    else
        source.Play();
}

} // namespace

// ---- fields ----------------------------------------------------------------------------------
void SoundSettings3D::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("dopplerLevel", dopplerLevel);
    f("spread", spread);
    f("blend", blend);
    f("useCustomVolumeCurves", useCustomVolumeCurves);
    f("rolloffMode", rolloffMode);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
    f("volumeCurve", volumeCurve);
    // Loading may bring a new curve, so the old samples are dropped and RolloffPoints samples
    // again on its next call.
    if (f.IsLoading()) rolloffPoints.clear();
}

// Fills the mutable cache on first use, which is why a const method can do it. Code that changes
// volumeCurve directly keeps getting the old points until the next load. The returned reference is
// to the cache itself, so copy the points to keep them past a load.
const std::vector<Engine::Vector2>& SoundSettings3D::RolloffPoints() const {
    if (rolloffPoints.empty()) {
        // The source joins points with straight lines; 32 samples follow any authored curve closely.
        constexpr int SAMPLES = 32;
        rolloffPoints.clear();
        // Both ends are included, which makes 33 points. With the default line, i = 8 gives x =
        // 0.25 and gain 0.75.
        for (int i = 0; i <= SAMPLES; ++i) {
            float x = static_cast<float>(i) / SAMPLES;
            // A curve that dips below zero counts as silence there.
            rolloffPoints.emplace_back(x, std::max(0.0f, volumeCurve.Evaluate(x)));
        }
    }
    return rolloffPoints;
}

void SoundEffect::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("muted", muted);
    f("mixerAttach", mixerAttach);
    f("volume", volume);
    f("minDelay", minDelay);
    f("concurrentLimit", concurrentLimit);
    f("maxConcurrentSounds", maxConcurrentSounds);
    f("sequentialResetTime", sequentialResetTime);
    f("mode", mode);
    f("clips", clips);
    f("looping", looping);
    f("pitchRange", pitchRange);
    f("pitch", pitch);
    f("pitchSlider", pitchSlider);
    f("playDelayed", playDelayed);
    f("playDelayedSlider", playDelayedSlider);
    f("priority", priority);
    f("soundSettings3D", soundSettings3D);
    f("importantNotes", importantNotes);
    // The run-time fields live in the asset, so a load must also clear what earlier plays left in
    // them.
    if (f.IsLoading()) ResetRuntimeState();
}

void SoundEffect::ResetRuntimeState() {
    // -1 stands for no clip played yet: it equals no index, and the sequence's next step from it
    // is clip 0.
    lastIndex = -1;
    nextResetTime = 0.0f;
    lastPlayTime = 0.0f;
}

// ---- clip choice ------------------------------------------------------------------------------
int SoundEffect::ChooseIndex(float now) {
    // Only picks an index and leaves recording it in lastIndex to the play methods, which also
    // clamp it to the clip list.
    int count = static_cast<int>(clips.size());
    switch (mode) {
    case Mode::Random:
        return Engine::Random::Range(0, count);
    case Mode::RandomNonLast: {
        int index = Engine::Random::Range(0, count);
        // Draws again until the clip differs from the last one. Without the count check a single
        // clip would loop forever.
        while (count > 1 && index == lastIndex)
            index = Engine::Random::Range(0, count);
        return index;
    }
    // Each choice made before nextResetTime moves on one clip and pushes the reset further out.
    // With 3 clips, a reset time of 1 and every choice played, choices at 10.0, 10.5, 11.0 and
    // 11.5 s give 0, 1, 2, 2; one at 12.5 s starts again at 0.
    case Mode::SequentialAutoReset: {
        int next;
        if (now >= nextResetTime) {
            lastIndex = -1;
            next = 0;
        } else {
            next = lastIndex + 1;
        }
        nextResetTime = now + sequentialResetTime;
        // Past the end the last clip repeats until the reset. The inner max keeps the result at 0
        // for an empty list.
        return std::min(next, std::max(0, count - 1));
    }
    }
    return 0;
}

// ---- 2D play ----------------------------------------------------------------------------------
Engine::AudioSource* SoundEffect::Play(float volumeMultiplier) {
    AudioManager* manager = ManagerFor(*this);
    if (!manager) return nullptr;
    int index = ChooseIndex(manager->Now());
    // Muting becomes a multiplier of 0, so a muted play goes through the same checks and takes a
    // source like any other.
    return Play(index, muted ? 0.0f : volumeMultiplier);
}

Engine::AudioSource* SoundEffect::Play(int index, float volumeMultiplier) {
    if (clips.empty()) return nullptr;
    AudioManager* manager = ManagerFor(*this);
    if (!manager) return nullptr;
    float now = manager->Now();
    // With minDelay 0.1 and a last play at 5.00 s, a call at 5.05 s is refused. The time is kept
    // per asset, so 2D and 3D plays hold each other back.
    if (now < lastPlayTime + minDelay) return nullptr;
    lastPlayTime = now;
    if (concurrentLimit == ConcurrentLimit::DontPlay && !manager->IsBelowConcurrentLimit(*this)) return nullptr;
    // The empty check above keeps the upper bound at 0 or more, which std::clamp needs. Index 7
    // with 3 clips plays clip 2.
    index = std::clamp(index, 0, static_cast<int>(clips.size()) - 1);
    // RandomNonLast and SequentialAutoReset read this on the next choice.
    lastIndex = index;

    Engine::AudioSource* source = manager->GetFreeAudioSource(*this);
    if (!source) return nullptr;
    // A pooled source still carries its last effect's values, so every setting a 2D play relies on
    // is written before Start.
    source->priority = priority;
    source->transform()->SetLocalPosition(Engine::Vector3(0.0f));
    source->SetClip(clips[index].Get());
    // Three factors multiply: effect volume 0.8, manager volume 0.5 and multiplier 1 give 0.4.
    source->volume = volume * manager->soundVolume * volumeMultiplier;
    source->outputAudioMixerGroup = mixerAttach;
    source->loop = looping;
    source->pitch = ChoosePitch(*this);
    Start(*this, *source);
    return source;
}

// ---- 3D play ----------------------------------------------------------------------------------
Engine::AudioSource* SoundEffect::Play3D(Engine::Vector3 position, float volumeMultiplier) {
    // Follows the same path as the 2D play, with a world position and spatial settings in place of
    // the loop flag. It shares lastPlayTime and lastIndex with the 2D play, so a sequence runs on
    // across both kinds.
    if (clips.empty()) return nullptr;
    AudioManager* manager = ManagerFor(*this);
    if (!manager) return nullptr;
    float now = manager->Now();
    if (now < lastPlayTime + minDelay) return nullptr;
    if (concurrentLimit == ConcurrentLimit::DontPlay && !manager->IsBelowConcurrentLimit(*this)) return nullptr;
    lastPlayTime = now;
    // The clip is chosen only once the checks have passed, so a refused 3D play does not move the
    // sequence or its reset time.
    int index = std::clamp(ChooseIndex(now), 0, static_cast<int>(clips.size()) - 1);
    lastIndex = index;

    Engine::AudioSource* source = manager->GetFreeAudioSource3D(*this);
    if (!source) return nullptr;
    source->priority = priority;
    source->transform()->SetPosition(position);
    source->SetClip(clips[index].Get());
    source->pitch = ChoosePitch(*this);
    // A muted effect still occupies its source, at volume 0.
    source->volume = muted ? 0.0f : volume * manager->soundVolume * volumeMultiplier;
    source->outputAudioMixerGroup = mixerAttach;
    // Both branches write the same spatial fields, as whatever one left out would leak from the
    // source's previous effect. A field added to one branch belongs in the other too.
    if (const SoundSettings3D* s = soundSettings3D.Get()) {
        source->dopplerLevel = s->dopplerLevel;
        source->spread = static_cast<float>(s->spread);
        source->spatialBlend = s->blend;
        source->rolloffMode = s->rolloffMode;
        source->minDistance = s->minDistance;
        source->maxDistance = s->maxDistance;
        // A pooled source keeps the last effect's curve otherwise; empty is the default line.
        if (s->useCustomVolumeCurves)
            source->customRolloffCurve = s->RolloffPoints();
        else
            source->customRolloffCurve.clear();
    } else {
        source->dopplerLevel = 1.0f;
        source->rolloffMode = Engine::AudioRolloffMode::Linear;
        source->minDistance = 1.0f;
        source->maxDistance = 500.0f;
        source->spread = 180.0f;
        // Pooled 3D sources are fully spatial; an effect with settings may have changed that.
        source->spatialBlend = 1.0f;
    }
    Start(*this, *source);
    return source;
}

// Asks for the manager directly, not through ManagerFor: without one there is nothing to stop and
// no reason to warn.
void SoundEffect::StopAll() {
    if (AudioManager* manager = AudioManager::Instance()) manager->StopAllSourcesOfEffect(*this);
}

} // namespace OrrinAudio
