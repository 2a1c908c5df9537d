// On the zombie model: the attack clip's hit-frame event ("EnemyAttack") raises OnAttack, which
// the zombie's Enemy turns into damage.
#pragma once

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class EnemyAnimationRelay : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    Engine::Event<> OnAttack;

    void EnemyAttack() { OnAttack.Raise(); }

    bool OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip& clip) override;
};

} // namespace Framework
