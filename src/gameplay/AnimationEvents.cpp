/*
 * Matches an event's function name, letter for letter, against three handlers and returns whether
 * one of them took it.
 */
#include "gameplay/AnimationEvents.h"

#include "audio/SoundEffect.h"
#include "gameplay/GameFeedback.h"

namespace Framework {

void AnimationEvents::OnHitEvent() { OnHit.Raise(); }

void AnimationEvents::OnFootstepEvent() { OnFootstep.Raise(); }

void AnimationEvents::Sfx3D(OrrinAudio::SoundEffect* effect) { GameFeedback::Play3D(effect, transform()->position()); }

bool AnimationEvents::OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip&) {
    if (event.function == "OnHitEvent") {
        OnHitEvent();
        return true;
    }
    if (event.function == "OnFootstepEvent") {
        OnFootstepEvent();
        return true;
    }
    if (event.function == "Sfx3D") {
        // A missing asset or one of another type casts to null; the event still counts as handled.
        Sfx3D(dynamic_cast<OrrinAudio::SoundEffect*>(event.asset.Get()));
        return true;
    }
    return false;
}

} // namespace Framework
