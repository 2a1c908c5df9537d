/*
 * Plays and blends clips through one state per clip, which holds its time, weight and enabled
 * flag. Lookups by name first bring the states in line with the authored clip lists, and starting
 * a state binds its clip to the pose. Evaluate then advances times and fades, queues events,
 * writes the blended pose, switches off finished states and dispatches the events last. Until a
 * first clip has started, the pose is not ready and both Evaluate and Sample do nothing.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/PoseBuffer.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

// Sections: states · playing · the frame step

namespace Engine {

// A state whose clip is gone still needs a length for normalizedTime and SampleTime to work with.
float LegacyAnimationState::length() const { return clip ? clip->Length() : AnimationClip::MIN_LENGTH; }

// ---- states --------------------------------------------------------------------------------
Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::Fields(FieldVisitor& f) {
    AnimationComponent::Fields(f);
    f("clip", clip);
    f("clips", clips);
    f("playAutomatically", playAutomatically);
    f("wrapMode", wrapMode);
    // EnsureStates rebuilds when the count exceeds the list size; the extra one makes that true
    // even for an empty list, where 1 > 0.
    if (f.IsLoading()) syncedClips = clips.size() + 1; // forces a rebuild of the states
}

void Animation::EnsurePose() {
    if (poseReady) return;
    Pose().Reset(gameObject(), false);
    poseReady = true;
}

// Matches by clip and not by name, so a clip that is both in the list and the default gets a
// single state, and a state that already exists keeps its name. States are held by pointer, so the
// result stays valid when the vector grows.
LegacyAnimationState* Animation::StateFor(AnimationClip* c, std::string name) {
    for (auto& s : states)
        if (s->clip.Get() == c) return s.get();
    auto s = std::make_unique<LegacyAnimationState>();
    s->name = std::move(name);
    s->clip = c;
    states.push_back(std::move(s));
    return states.back().get();
}

void Animation::EnsureStates() {
    // True after loading or when the list has shrunk. States that are not playing are dropped,
    // including those made by AddClip, while playing ones survive and are found again by clip
    // below.
    if (syncedClips > clips.size()) {
        states.erase(std::remove_if(states.begin(), states.end(), [](auto& s) { return !s->enabled; }), states.end());
        syncedClips = 0;
    }
    // Only new entries are handled: with three clips and a count of 1, the loop visits indices 1
    // and 2.
    for (; syncedClips < clips.size(); ++syncedClips)
        if (AnimationClip* c = clips[syncedClips].Get()) StateFor(c, c->ClipName());
    if (AnimationClip* c = clip.Get()) StateFor(c, c->ClipName());
}

LegacyAnimationState* Animation::Find(std::string_view name) {
    EnsureStates();
    // State names are searched through the whole list first, so a state's name wins over another
    // state's asset path.
    for (auto& s : states)
        if (s->name == name) return s.get();
    for (auto& s : states)
        if (s->clip && (s->clip->AssetPath() == name || s->clip->GetName() == name)) return s.get();
    return nullptr;
}

const LegacyAnimationState* Animation::Find(std::string_view name) const {
    return const_cast<Animation*>(this)->Find(name);
}

void Animation::AddClip(AnimationClip* c, std::string name) {
    if (!c) {
        Log::Error("Animation on \"" + GetName() + "\": AddClip without a clip", gameObject());
        return;
    }
    for (auto& s : states)
        if (s->name == name) {
            s->clip = c;
            // The old channels belong to the replaced clip; clearing them makes the next Start
            // bind the new one.
            s->channels = nullptr;
            return;
        }
    auto s = std::make_unique<LegacyAnimationState>();
    s->name = std::move(name);
    s->clip = c;
    states.push_back(std::move(s));
}

int Animation::GetClipCount() const {
    const_cast<Animation*>(this)->EnsureStates();
    return static_cast<int>(states.size());
}

AnimationClip* Animation::GetClip(std::string_view name) const {
    const LegacyAnimationState* s = Find(name);
    return s ? s->clip.Get() : nullptr;
}

LegacyAnimationState* Animation::GetState(std::string_view name) { return Find(name); }

bool Animation::isPlaying() const {
    return std::any_of(states.begin(), states.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const LegacyAnimationState* s = Find(name);
    return s && s->enabled;
}

WrapMode Animation::EffectiveWrap(const LegacyAnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return s.clip && s.clip->loop ? WrapMode::Loop : WrapMode::Once;
}

// ---- playing -------------------------------------------------------------------------------
void Animation::Start(LegacyAnimationState& s) {
    EnsurePose();
    // Channels are bound on the first start and kept for later plays.
    if (!s.channels && s.clip) s.channels = Pose().Bind(*s.clip);
    s.enabled = true;
    s.time = 0.0f;
    s.fresh = true;
}

bool Animation::Play() {
    AnimationClip* c = clip.Get();
    if (!c) {
        Log::Warning("Animation on \"" + GetName() + "\" has no default clip to play", gameObject());
        return false;
    }
    EnsureStates();
    // The state may carry another name than the clip if AddClip made it, so the state's own name
    // is passed on.
    return Play(StateFor(c, c->ClipName())->name);
}

bool Animation::Play(std::string_view name) {
    LegacyAnimationState* target = Find(name);
    if (!target || !target->clip) {
        Log::Warning("Animation on \"" + GetName() + "\": no clip named \"" + std::string(name) + "\" to play",
                     gameObject());
        return false;
    }
    for (auto& s : states) {
        if (s.get() == target) continue;
        s->enabled = false;
        s->time = 0.0f;
        s->weight = s->targetWeight = 0.0f;
    }
    Start(*target);
    // Weight and target are equal, so Evaluate sees no fade to run.
    target->weight = target->targetWeight = 1.0f;
    target->fadeSpeed = 0.0f;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    LegacyAnimationState* target = Find(name);
    if (!target || !target->clip) {
        Log::Warning("Animation on \"" + GetName() + "\": no clip named \"" + std::string(name) + "\" to cross-fade",
                     gameObject());
        return;
    }
    // With nothing playing there is no clip to fade from, so the target starts at full weight.
    if (fadeLength <= 0.0f || !isPlaying()) {
        Play(name);
        return;
    }
    for (auto& s : states) {
        if (s.get() == target || !s->enabled) continue;
        s->targetWeight = 0.0f;
        // Each speed is the remaining distance over the fade time, so the fades end together. Over
        // 0.3 s, a state at 0.6 falls by 2 per second, and a target at 0.4 rises by 2 per second.
        s->fadeSpeed = s->weight / fadeLength;
    }
    // A target that is still playing, perhaps fading out, keeps its time and weight and rises from
    // there.
    if (!target->enabled) {
        Start(*target);
        target->weight = 0.0f;
    }
    target->targetWeight = 1.0f;
    target->fadeSpeed = (1.0f - target->weight) / fadeLength;
}

void Animation::Stop() {
    for (auto& s : states) {
        s->enabled = false;
        s->time = 0.0f;
        s->weight = s->targetWeight = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (LegacyAnimationState* s = Find(name)) {
        s->enabled = false;
        s->time = 0.0f;
        s->weight = s->targetWeight = 0.0f;
    }
}

void Animation::OnEnable() {
    AnimationComponent::OnEnable();
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    AnimationComponent::OnDisable();
    Stop();
}

// ---- the frame step ------------------------------------------------------------------------
namespace {
// The state's own time is left unwrapped; only the sampled time is brought into range. When
// looping with length 1, 2.25 gives 0.25, and -0.25 from backward play gives 0.75.
float SampleTime(const LegacyAnimationState& s, WrapMode wrap) {
    const double len = s.length();
    if (wrap == WrapMode::Loop) {
        double t = std::fmod(static_cast<double>(s.time), len);
        return static_cast<float>(t < 0.0 ? t + len : t);
    }
    return static_cast<float>(std::clamp(static_cast<double>(s.time), 0.0, len));
}
} // namespace

void Animation::Apply() {
    auto& pose = Pose();
    pose.BeginFrame();
    pose.BeginLayer();
    for (auto& s : states)
        if (s->enabled && s->channels && s->weight > 0.0f)
            pose.AddClip(*s->channels, SampleTime(*s, EffectiveWrap(*s)), s->weight);
    pose.EndLayer(1.0f);
    pose.Apply();
}

void Animation::Sample() {
    if (poseReady) Apply();
}

void Animation::Evaluate(float deltaTime) {
    if (!poseReady || !isPlaying()) return;
    bool anyFinished = false;
    for (auto& owned : states) {
        LegacyAnimationState& s = *owned;
        if (!s.enabled || !s.clip) continue;
        if (s.weight != s.targetWeight) {
            // The absolute value lets fades progress even when time runs backward. The min and max
            // below stop exactly at the target, so the inequality test ends the fade.
            float delta = s.fadeSpeed * std::fabs(deltaTime);
            s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + delta)
                                                 : std::max(s.targetWeight, s.weight - delta);
        }
        const float before = s.time;
        s.time += deltaTime * s.speed;
        const WrapMode wrap = EffectiveWrap(s);
        QueueEvents(*s.clip, before, s.time, s.fresh, wrap == WrapMode::Loop);
        s.fresh = false;
        // The end is only noted here, because Apply must still write the last frame while the
        // state is enabled.
        if ((wrap == WrapMode::Once && s.time >= s.length()) || (s.weight <= 0.0f && s.targetWeight <= 0.0f))
            anyFinished = true;
    }
    Apply();
    if (anyFinished)
        for (auto& owned : states) {
            LegacyAnimationState& s = *owned;
            if (!s.enabled) continue;
            // Tested again per state, since anyFinished does not tell which one ended.
            bool ended = EffectiveWrap(s) == WrapMode::Once && s.time >= s.length();
            if (ended || (s.weight <= 0.0f && s.targetWeight <= 0.0f)) {
                s.enabled = false;
                s.time = 0.0f;
                s.weight = s.targetWeight = 0.0f;
            }
        }
    // Comes after both loops, so code run by an event sees finished states as stopped and can
    // start or stop clips without disturbing the iteration.
    DispatchEvents();
}

} // namespace Engine
