// Animation: legacy clip playback by name — a list of clips, a default clip, Play, Stop,
// isPlaying — as used by gates and cinematics.
//
// Play(name) stops the other clips and plays that one from its start at full weight; CrossFade
// fades it in and the others out. At the end a clip follows its wrap mode (the state's, else
// the component's, else the clip's loop flag): Loop wraps; Once applies the last frame, fires
// the end events and stops (isPlaying turns false in that frame); ClampForever holds the last
// frame and keeps playing. Parts no playing clip animates are left as they are. With
// playAutomatically the default clip starts whenever the component is enabled (the first
// start included); disabling it stops every clip.
//
// Content: {"type": "Animation", "clip": {"asset": "Animations/Gates/Open"},
//           "clips": [{"asset": "Animations/Gates/Open"}], "playAutomatically": false}
#pragma once

#include "platform/animation/AnimationComponent.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnimationClip;
namespace AnimationDetail {
struct ClipChannels;
}

// One named clip of an Animation component.
struct LegacyAnimationState {
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0.0f; // seconds; runs past the length while looping
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false; // playing
    WrapMode wrapMode = WrapMode::Default;
    float length() const;
    float normalizedTime() const { return time / length(); }

private:
    friend class Animation;
    const AnimationDetail::ClipChannels* channels = nullptr;
    float targetWeight = 0.0f, fadeSpeed = 0.0f;
    bool fresh = true;
};

class Animation : public AnimationComponent {
public:
    Animation();
    ~Animation() override;

    Ref<AnimationClip> clip;                // the default clip
    std::vector<Ref<AnimationClip>> clips;  // playable by their names (the default clip is added)
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    bool Play();                      // the default clip; false (logged) without one
    bool Play(std::string_view name); // false (logged) for an unknown name
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // By state name, clip name or asset path; null when unknown.
    AnimationClip* GetClip(std::string_view name) const;
    LegacyAnimationState* GetState(std::string_view name);
    void AddClip(AnimationClip* clip, std::string name);
    int GetClipCount() const;
    // Applies the playing clips' current pose now, without advancing time.
    void Sample();

    void Evaluate(float deltaTime) override;
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureStates();
    LegacyAnimationState* Find(std::string_view name);
    const LegacyAnimationState* Find(std::string_view name) const;
    LegacyAnimationState* StateFor(AnimationClip* clip, std::string name);
    WrapMode EffectiveWrap(const LegacyAnimationState& state) const;
    void Start(LegacyAnimationState& state);
    void Apply();
    void EnsurePose();

    std::vector<std::unique_ptr<LegacyAnimationState>> states;
    std::size_t syncedClips = 0; // entries of `clips` already turned into states
    bool poseReady = false;
};

} // namespace Engine
