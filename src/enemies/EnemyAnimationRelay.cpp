/*
 * Raises OnAttack for an event named "EnemyAttack" and returns false for any other.
 */
#include "enemies/EnemyAnimationRelay.h"

namespace Framework {

bool EnemyAnimationRelay::OnAnimationEvent(const Engine::AnimationEvent& event, const Engine::AnimationClip&) {
    if (event.function != "EnemyAttack") return false;
    EnemyAttack();
    return true;
}

} // namespace Framework
