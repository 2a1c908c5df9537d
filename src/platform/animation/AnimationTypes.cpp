/*
 * Binds the animation module's two asset classes and three component classes to their string names
 * in the shared type registry, so RegisterAnimationTypes has to run before anything looks them up
 * by those names.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/TypeRegistry.h"

namespace Engine {

void RegisterAnimationTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.Register<AnimationClip>("Engine::AnimationClip");
    registry.Register<AnimatorController>("Engine::AnimatorController");
    registry.Register<Animator>("Engine::Animator");
    registry.Register<AnimationPlayer>("Engine::AnimationPlayer");
    registry.Register<Animation>("Engine::Animation");
}

} // namespace Engine
