// Components that let content play sound effects without code:
// - AnimationSound: animation events "Sfx" (2D) and "Sfx3D" (at the object) with the effect
//   as the event's asset argument.
// - SoundForEvent: plays its one effect from code callbacks (UI events) or from the animation
//   events "Play" and "Play3D".
// - SoundOnEnableDisable: plays an effect when its object is enabled and another when disabled.
// - Muffle: a cutoff value for content to refer to; no behaviour of its own.
// All play with volume multiplier 1 and skip a missing effect.
#pragma once

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Component.h"

namespace OrrinAudio {

class SoundEffect;

class AnimationSound : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    void Sfx(SoundEffect* effect);
    void Sfx3D(SoundEffect* effect);

    bool OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip& clip) override;
    void Fields(Engine::FieldVisitor& f) override;
};

class SoundForEvent : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    Engine::Ref<SoundEffect> soundToPlay;

    void Play();
    void Play3D();

    bool OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip& clip) override;
    void Fields(Engine::FieldVisitor& f) override;
};

class SoundOnEnableDisable : public Engine::Component {
public:
    Engine::Ref<SoundEffect> onEnable;
    Engine::Ref<SoundEffect> onDisable;
    bool is3D = true; // at the object's position; false: 2D

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayEffect(SoundEffect* effect);
};

class Muffle : public Engine::Component {
public:
    float freq = 1500.0f; // Hz
    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace OrrinAudio
