/*
 * Turns named animation events into a raised OnUpgraded or a played sound, and returns false for
 * other names.
 */
#include "gameplay/WeaponUpgradeAnimEvents.h"

#include "audio/SoundEffect.h"

namespace Framework {

void WeaponUpgradeAnimEvents::OnUpgradeEvent() { OnUpgraded.Raise(); }

void WeaponUpgradeAnimEvents::Sfx(OrrinAudio::SoundEffect* effect) {
    if (effect) effect->Play(1.0f);
}

bool WeaponUpgradeAnimEvents::OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip&) {
    if (event.function == "OnUpgradeEvent") {
        OnUpgradeEvent();
        return true;
    }
    if (event.function == "Sfx") {
        // An asset of another type casts to null, which Sfx ignores; the event still counts as
        // handled.
        Sfx(dynamic_cast<OrrinAudio::SoundEffect*>(event.asset.Get()));
        return true;
    }
    return false;
}

} // namespace Framework
