// AnimationPlayer: plays clips and 1-D mixers from code, with cross-fades and end events.
//
// Every clip (or mixer) played gets a state that the player keeps and reuses, so playing the
// same clip again continues it unless a start time is given. Play fades the new state in and
// every other state out over the fade duration, blending from the pose on screen; a state that
// fades out completely stops. A restart of a state that is still visible, with a fade, leaves a
// copy of it fading out so the fade starts from the current pose. A non-looping clip holds its
// last frame and stays playing; its state's OnEnd is raised once when it reaches the end.
// Events of the clips fire from every state with weight (a mixer: its heaviest child).
// Disabling the player stops every state; the pose stays as it was.
//
// Content: a "clip with transition" field is a ClipTransition record,
//   {"clip": {"asset": "Animations/Crate/Hit"}, "fadeDuration": 0.05, "normalizedStartTime": 0},
// and a one-parameter blend is a LinearMixer record,
//   {"children": [{"clip": {"asset": "Animations/Zombie/Idle"}, "threshold": 0},
//                 {"clip": {"asset": "Animations/Zombie/Run"}, "threshold": 1}], "fadeDuration": 0.2}.
#pragma once

#include "platform/animation/AnimationComponent.h"
#include "platform/core/Event.h"

#include <memory>
#include <vector>

namespace Engine {

class AnimationClip;
namespace AnimationDetail {
struct ClipChannels;
}

struct ClipTransition {
    Ref<AnimationClip> clip;
    float fadeDuration = 0.25f; // seconds
    float speed = 1.0f;
    float normalizedStartTime = -1.0f; // negative: continue if playing, else from the start
    void Fields(FieldVisitor& f);
};

struct LinearMixerChild {
    Ref<AnimationClip> clip;
    float threshold = 0.0f;
    void Fields(FieldVisitor& f);
};

// N clips blended by `parameter` between neighbouring thresholds, all at one normalised time.
struct LinearMixer {
    std::vector<LinearMixerChild> children;
    float parameter = 0.0f;
    float fadeDuration = 0.25f;
    float speed = 1.0f;
    void Fields(FieldVisitor& f);
    // The children's weights for `value`, in the listed order.
    std::vector<float> Weights(float value) const;
};

class AnimationPlayerState {
public:
    Event<> OnEnd; // raised once per play when a non-looping clip or mixer reaches its end

    const AnimationClip* clip() const { return single.Get(); } // null for a mixer
    bool IsMixer() const { return !children.empty(); }
    bool IsPlaying() const { return playing; }
    bool IsLooping() const;
    float Weight() const { return weight; }
    float TargetWeight() const { return targetWeight; }
    float Length() const; // seconds of one loop at speed 1 (a mixer: its weighted length)
    float Time() const;   // seconds played; runs past Length
    void SetTime(float seconds);
    float NormalizedTime() const { return static_cast<float>(normalizedTime); }
    void SetNormalizedTime(float value);
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    // Mixers only.
    float Parameter() const { return parameter; }
    void SetParameter(float value) { parameter = value; }
    float ChildWeight(int listedIndex) const;

private:
    friend class AnimationPlayer;
    void UpdateWeights() const;
    const AnimationClip* EventClip() const;

    Ref<const AnimationClip> single;
    const AnimationDetail::ClipChannels* channels = nullptr;
    struct Child {
        Ref<const AnimationClip> clip;
        float threshold;
        int listed;
        const AnimationDetail::ClipChannels* channels;
    };
    std::vector<Child> children; // sorted by threshold
    std::vector<float> thresholds;
    mutable std::vector<float> weights;
    float parameter = 0.0f;
    float speed = 1.0f;
    double normalizedTime = 0.0, previousTime = 0.0;
    bool fresh = true, playing = false, endRaised = false, endDue = false, ghost = false;
    float weight = 0.0f, targetWeight = 0.0f, fadeSpeed = 0.0f;
};

class AnimationPlayer : public AnimationComponent {
public:
    AnimationPlayer();
    ~AnimationPlayer() override;

    // Each returns the played state, or null (logged) without a clip. The pointer is for the
    // current call chain (`Play(clip)->OnEnd.Add(...)`); states live as long as the player.
    // normalizedStartTime negative: continue a state that is playing, else start at 0.
    AnimationPlayerState* Play(AnimationClip* clip, float fadeDuration = 0.0f, float normalizedStartTime = -1.0f);
    AnimationPlayerState* Play(const ClipTransition& transition);
    // The mixer's state takes the mixer's parameter each time it is played.
    AnimationPlayerState* Play(const LinearMixer& mixer);
    AnimationPlayerState* Play(const LinearMixer& mixer, float fadeDuration);
    void Stop(); // every state, at once
    // Makes the clip's state (and a spare for the fade of a restart) without playing it, so the
    // first play in the game, at a hit or an attack, allocates nothing. Null without a clip.
    AnimationPlayerState* Prepare(AnimationClip* clip);

    // The state played last.
    AnimationPlayerState* CurrentState() const { return current; }
    AnimationPlayerState* GetState(const AnimationClip* clip) const;
    bool IsPlaying() const { return current && current->playing; }
    bool IsPlaying(const AnimationClip* clip) const;
    float Time() const { return current ? current->Time() : 0.0f; }
    float NormalizedTime() const { return current ? current->NormalizedTime() : 0.0f; }
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    void Evaluate(float deltaTime) override;
    void Fields(FieldVisitor& f) override;

protected:
    void OnDisable() override;

private:
    AnimationPlayerState* Start(AnimationPlayerState* state, float fadeDuration, float normalizedStartTime);
    AnimationPlayerState* NewState();
    AnimationPlayerState* StateFor(AnimationClip* clip); // found or made, bound to the pose
    void EnsurePose();

    float speed = 1.0f;
    std::vector<std::unique_ptr<AnimationPlayerState>> states;
    AnimationPlayerState* current = nullptr;
    bool poseReady = false;
};

} // namespace Engine
