// Events of the animated weapon in the upgrade notification: the clip's upgrade frame raises
// OnUpgraded ("OnUpgradeEvent"), and "Sfx" events play their sound effect in 2D.
#pragma once

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class WeaponUpgradeAnimEvents : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    Engine::Event<> OnUpgraded;

    void OnUpgradeEvent();
    // Volume multiplier 1; nothing for a missing effect.
    void Sfx(OrrinAudio::SoundEffect* effect);

    bool OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip& clip) override;
};

} // namespace Framework
