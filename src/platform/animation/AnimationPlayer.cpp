/*
 * Plays clips and threshold mixers on an object and cross-fades between them. A Play call finds or
 * creates the state for its clip or mixer, Start aims its weight at 1 and the others at 0, and
 * Evaluate moves weights and times each frame, blends the visible states into the pose, then
 * delivers events and ends. States are kept after they stop, so their bindings are reused.
 * Restarting a visible state with a fade leaves its old pose on a ghost, a state that the lookups
 * by clip or mixer skip.
 */
#include "platform/animation/AnimationPlayer.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/CompiledController.h"
#include "platform/animation/PoseBuffer.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

// Sections: records · states · playing · the frame step

namespace Engine {

// ---- records -------------------------------------------------------------------------------
void ClipTransition::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("fadeDuration", fadeDuration);
    f("speed", speed);
    f("normalizedStartTime", normalizedStartTime);
}

void LinearMixerChild::Fields(FieldVisitor& f) {
    f("clip", clip);
    f("threshold", threshold);
}

void LinearMixer::Fields(FieldVisitor& f) {
    f("children", children);
    f("parameter", parameter);
    f("fadeDuration", fadeDuration);
    f("speed", speed);
}

// Blends over thresholds in ascending order, then maps the weights back to the order of
// `children`. For thresholds {1, 0} the order is {1, 0}; if the sorted weights are {0.75, 0.25},
// the result is {0.25, 0.75}.
std::vector<float> LinearMixer::Weights(float value) const {
    const int n = static_cast<int>(children.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return children[a].threshold < children[b].threshold; });
    std::vector<float> thresholds(n), sorted(n), out(n);
    for (int i = 0; i < n; ++i) thresholds[i] = children[order[i]].threshold;
    AnimationDetail::LinearBlendWeights(thresholds.data(), n, value, sorted.data());
    for (int i = 0; i < n; ++i) out[order[i]] = sorted[i];
    return out;
}

// ---- states --------------------------------------------------------------------------------
void AnimationPlayerState::UpdateWeights() const {
    if (children.empty()) return;
    // Play stored children and thresholds in the same ascending order, so weights[i] belongs to
    // children[i] without a sort here. Length, ChildWeight, EventClip and Evaluate call this first
    // because the parameter may have changed.
    AnimationDetail::LinearBlendWeights(thresholds.data(), static_cast<int>(children.size()), parameter,
                                        weights.data());
}

bool AnimationPlayerState::IsLooping() const {
    if (children.empty()) return single && single->loop;
    // One child that does not loop is enough to give the whole mixer an end.
    return std::all_of(children.begin(), children.end(), [](const Child& c) { return c.clip && c.clip->loop; });
}

float AnimationPlayerState::Length() const {
    if (children.empty()) return single ? single->Length() : AnimationClip::MIN_LENGTH;
    UpdateWeights();
    float len = 0.0f;
    // The weighted mean of the child lengths: 1.0 s at weight 0.25 and 0.6 s at 0.75 give 0.7 s.
    // Callers divide by the result, hence the lower bound below.
    for (size_t i = 0; i < children.size(); ++i)
        if (const AnimationClip* c = children[i].clip.Get()) len += weights[i] * c->Length();
    return std::max(len, AnimationClip::MIN_LENGTH);
}

// Not wrapped: a looping 0.6 s clip at normalized time 2.5 reports 1.5 s.
float AnimationPlayerState::Time() const { return static_cast<float>(normalizedTime * Length()); }

void AnimationPlayerState::SetTime(float seconds) { SetNormalizedTime(seconds / Length()); }

void AnimationPlayerState::SetNormalizedTime(float value) {
    // Moving both times together keeps a jump from firing the events it skips; `fresh` then lets
    // an event exactly at the new time fire. Clearing the end flags allows OnEnd to be raised
    // again.
    normalizedTime = previousTime = value;
    fresh = true;
    endRaised = false;
    endDue = false;
}

float AnimationPlayerState::ChildWeight(int listedIndex) const {
    UpdateWeights();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].listed == listedIndex) return weights[i];
    return 0.0f;
}

// Only the heaviest child raises events, the first one on a tie, so a blend of similar clips does
// not fire each event twice.
const AnimationClip* AnimationPlayerState::EventClip() const {
    if (children.empty()) return single.Get();
    UpdateWeights();
    size_t heaviest = std::max_element(weights.begin(), weights.end()) - weights.begin();
    return children[heaviest].clip.Get();
}

// ---- playing -------------------------------------------------------------------------------
AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Fields(FieldVisitor& f) {
    AnimationComponent::Fields(f);
    f("speed", speed);
}

// Runs before the first Bind; until then Evaluate returns without doing anything.
void AnimationPlayer::EnsurePose() {
    if (poseReady) return;
    Pose().Reset(gameObject(), true);
    poseReady = true;
}

AnimationPlayerState* AnimationPlayer::NewState() {
    // States are held by pointer, so those handed out stay valid when the vector grows.
    states.push_back(std::make_unique<AnimationPlayerState>());
    return states.back().get();
}

AnimationPlayerState* AnimationPlayer::GetState(const AnimationClip* clip) const {
    for (auto& s : states)
        if (!s->ghost && !s->IsMixer() && s->single.Get() == clip) return s.get();
    return nullptr;
}

// Still true while the state fades out, since `playing` drops only when its weight reaches 0. A
// ghost of the clip does not count.
bool AnimationPlayer::IsPlaying(const AnimationClip* clip) const {
    const AnimationPlayerState* s = GetState(clip);
    return s && s->playing;
}

AnimationPlayerState* AnimationPlayer::Play(AnimationClip* clip, float fadeDuration, float normalizedStartTime) {
    if (!clip) {
        Log::Error("AnimationPlayer on \"" + GetName() + "\": Play without a clip", gameObject());
        return nullptr;
    }
    return Start(StateFor(clip), fadeDuration, normalizedStartTime);
}

AnimationPlayerState* AnimationPlayer::StateFor(AnimationClip* clip) {
    EnsurePose();
    AnimationPlayerState* s = GetState(clip);
    if (!s) {
        s = NewState();
        s->single = clip;
        s->channels = Pose().Bind(*clip);
    }
    return s;
}

// Does the allocating work of Play ahead of time, the binding and one spare ghost, without
// starting anything.
AnimationPlayerState* AnimationPlayer::Prepare(AnimationClip* clip) {
    if (!clip) return nullptr;
    AnimationPlayerState* s = StateFor(clip);
    bool spare = false;
    for (auto& st : states) spare = spare || (st->ghost && !st->playing);
    if (!spare) NewState()->ghost = true; // idle until a restart with a fade needs it
    return s;
}

AnimationPlayerState* AnimationPlayer::Play(const ClipTransition& transition) {
    AnimationPlayerState* s = Play(transition.clip.Get(), transition.fadeDuration, transition.normalizedStartTime);
    // The speed stays on the state, so a later Play of the bare clip keeps it.
    if (s) s->speed = transition.speed;
    return s;
}

AnimationPlayerState* AnimationPlayer::Play(const LinearMixer& mixer) { return Play(mixer, mixer.fadeDuration); }

AnimationPlayerState* AnimationPlayer::Play(const LinearMixer& mixer, float fadeDuration) {
    const size_t n = mixer.children.size();
    if (n == 0) {
        Log::Error("AnimationPlayer on \"" + GetName() + "\": Play of a mixer without children", gameObject());
        return nullptr;
    }
    // Checked before any state is touched, so a refused mixer leaves the current playback as it
    // was.
    for (size_t i = 0; i < n; ++i)
        if (!mixer.children[i].clip) {
            Log::Error("AnimationPlayer on \"" + GetName() + "\": mixer child " + std::to_string(i) + " has no clip",
                       gameObject());
            return nullptr;
        }
    EnsurePose();
    AnimationPlayerState* s = nullptr;
    for (auto& st : states) {
        // Parameter and speed are not compared: playing the same children with another parameter
        // updates the existing state.
        if (st->ghost || st->children.size() != n) continue;
        bool same = true;
        for (const auto& child : st->children) {
            const LinearMixerChild& m = mixer.children[child.listed];
            same = same && child.clip.Get() == m.clip.Get() && child.threshold == m.threshold;
        }
        if (same) {
            s = st.get();
            break;
        }
    }
    if (!s) {
        s = NewState();
        for (size_t i = 0; i < n; ++i) {
            const LinearMixerChild& m = mixer.children[i];
            // Records the listed position before the sort below, for ChildWeight and for matching
            // against a mixer later.
            s->children.push_back({m.clip.Get(), m.threshold, static_cast<int>(i), Pose().Bind(*m.clip)});
        }
        std::stable_sort(s->children.begin(), s->children.end(),
                         [](auto& a, auto& b) { return a.threshold < b.threshold; });
        for (auto& c : s->children) s->thresholds.push_back(c.threshold);
        // Sized here because UpdateWeights writes through the raw pointer and does not grow the
        // vector.
        s->weights.assign(n, 0.0f);
    }
    s->parameter = mixer.parameter;
    s->speed = mixer.speed;
    // The negative start lets a mixer that is already playing continue from its current time.
    return Start(s, fadeDuration, -1.0f);
}

// A start of 0 or more restarts the state there; a negative one continues a playing state and
// starts a stopped one at 0.
AnimationPlayerState* AnimationPlayer::Start(AnimationPlayerState* s, float fade, float start) {
    const bool restart = start >= 0.0f; // false for NaN too
    if (restart && fade > 0.0f && s->playing && s->weight > 0.0f) {
        // The visible pose of this state fades out on a copy while the state restarts. Copies
        // that have faded out are reused, so repeated hits do not allocate.
        AnimationPlayerState* copy = nullptr;
        for (auto& st : states)
            if (st->ghost && !st->playing) copy = st.get();
        if (!copy) copy = NewState();
        copy->single = s->single;
        copy->channels = s->channels;
        copy->children = s->children;
        copy->thresholds = s->thresholds;
        copy->weights = s->weights;
        copy->parameter = s->parameter;
        copy->speed = s->speed;
        copy->normalizedTime = copy->previousTime = s->normalizedTime;
        copy->playing = true;
        copy->fresh = false;
        // Marked as already raised so that the copy does not report an end; the restarted state
        // does that itself.
        copy->endRaised = true;
        copy->endDue = false;
        copy->weight = s->weight;
        copy->targetWeight = 0.0f;
        copy->ghost = true;
        copy->OnEnd.Clear();
        // The copy now carries the old weight, so the blend starts from the pose on screen while
        // this state rises from 0.
        s->weight = 0.0f;
    }
    bool othersVisible = false;
    for (auto& st : states)
        if (st.get() != s && st->playing && st->weight > 0.0f) othersVisible = true;
    // With nothing else visible there is no pose to fade from, so the state takes full weight at
    // once.
    if (fade <= 0.0f || !othersVisible) {
        for (auto& st : states) {
            if (st.get() == s) continue;
            st->playing = false;
            st->weight = st->targetWeight = 0.0f;
            st->normalizedTime = st->previousTime = 0.0;
            st->endDue = false;
        }
        s->weight = s->targetWeight = 1.0f;
        s->fadeSpeed = 0.0f;
    } else {
        s->targetWeight = 1.0f;
        // Speeds follow from the current weights, so all fades finish together: from 0.4 with a
        // fade of 0.3 s this state rises by 2 per second, and another at 0.6 falls by 2 per
        // second.
        s->fadeSpeed = (1.0f - s->weight) / fade;
        for (auto& st : states) {
            if (st.get() == s || !st->playing) continue;
            st->targetWeight = 0.0f;
            st->fadeSpeed = st->weight / fade;
        }
    }
    if (!s->playing || restart) {
        s->playing = true;
        s->SetNormalizedTime(restart ? start : 0.0f);
    }
    // Handlers from an earlier play are dropped, so a caller adds its own after Play returns.
    s->OnEnd.Clear();
    current = s;
    return s;
}

void AnimationPlayer::Stop() {
    for (auto& s : states) {
        s->playing = false;
        s->weight = s->targetWeight = 0.0f;
        s->normalizedTime = s->previousTime = 0.0;
        s->endDue = false;
    }
}

void AnimationPlayer::OnDisable() {
    // Leaves the module first; after enabling again, nothing plays until the next Play.
    AnimationComponent::OnDisable();
    Stop();
}

// ---- the frame step ------------------------------------------------------------------------
void AnimationPlayer::Evaluate(float deltaTime) {
    if (!poseReady) return;

    const double step = static_cast<double>(deltaTime) * speed;
    bool anyVisible = false;
    for (auto& owned : states) {
        AnimationPlayerState* s = owned.get();
        if (!s->playing) continue;
        const float before = s->weight;
        if (s->weight != s->targetWeight) {
            // Fades follow the player's speed but not the state's own. The absolute value keeps
            // them moving forward in reverse play, and a player speed of 0 freezes them.
            float delta = s->fadeSpeed * static_cast<float>(std::fabs(step));
            s->weight = s->weight < s->targetWeight ? std::min(s->targetWeight, s->weight + delta)
                                                    : std::max(s->targetWeight, s->weight - delta);
        }
        const double length = s->Length();
        s->previousTime = s->normalizedTime;
        // Children share one normalized time, which keeps clips of different lengths in phase. A
        // step of 0.03 s at speed 1 over 0.6 s adds 0.05.
        s->normalizedTime += step * s->speed / length;
        // The weight before the fade counts too, so a state that reaches 0 in this frame still
        // queues its last events. The range uses the event clip's own length, not the blended one.
        if (before > 0.0f || s->weight > 0.0f)
            if (const AnimationClip* c = s->EventClip())
                QueueEvents(*c, s->previousTime * c->Length(), s->normalizedTime * c->Length(), s->fresh,
                            c->loop);
        s->fresh = false;
        // Only noted here; OnEnd is raised after the pose and the clip events.
        if (!s->IsLooping() && !s->endRaised && s->normalizedTime >= 1.0) s->endDue = true;
        if (s->weight <= 0.0f && s->targetWeight <= 0.0f) {
            s->playing = false;
            s->normalizedTime = s->previousTime = 0.0;
            s->endDue = false;
        } else {
            anyVisible = true;
        }
    }

    // When nothing is visible no pose is written, so the parts keep their last values.
    if (anyVisible) {
        auto& pose = Pose();
        pose.BeginFrame();
        pose.BeginLayer();
        for (auto& owned : states) {
            const AnimationPlayerState* s = owned.get();
            if (!s->playing || s->weight <= 0.0f) continue;
            if (s->children.empty()) {
                if (const AnimationClip* c = s->single.Get())
                    pose.AddClip(*s->channels, c->WrapTime(s->normalizedTime * c->Length()), s->weight);
                continue;
            }
            s->UpdateWeights();
            for (size_t i = 0; i < s->children.size(); ++i) {
                const AnimationClip* c = s->children[i].clip.Get();
                if (!c || s->weights[i] <= 0.0f) continue;
                pose.AddClip(*s->children[i].channels, c->WrapTime(s->normalizedTime * c->Length()),
                             s->weight * s->weights[i]);
            }
        }
        pose.EndLayer(1.0f);
        pose.Apply();
    }

    // On false this object may already be destroyed, so no member is read after it.
    if (!DispatchEvents()) return;
    Ref<AnimationPlayer> self(this);
    for (size_t i = 0; i < states.size(); ++i) { // by index: a handler may play another clip
        AnimationPlayerState* s = states[i].get();
        if (!s->endDue) continue;
        // Both flags change before the call, because a handler may play this same state again and
        // Start resets them; setting them afterwards would suppress its next end.
        s->endDue = false;
        s->endRaised = true;
        s->OnEnd.Raise();
        if (!self || !isActiveAndEnabled()) return;
    }
}

} // namespace Engine
