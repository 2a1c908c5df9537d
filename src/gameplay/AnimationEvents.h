// The player model's animation-event relay: "OnHitEvent" (the hit frame of the attack and
// block clips) raises OnHit, "OnFootstepEvent" raises OnFootstep, and "Sfx3D" plays the
// event's sound effect in 3D at the model.
#pragma once

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class AnimationEvents : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    Engine::Event<> OnHit;
    Engine::Event<> OnFootstep;

    void OnHitEvent();
    void OnFootstepEvent();
    // Volume multiplier 1; nothing for a missing effect.
    void Sfx3D(OrrinAudio::SoundEffect* effect);

    bool OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip& clip) override;
};

} // namespace Framework
