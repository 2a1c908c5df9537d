// Drives the player's animator: the walk blend from the smoothed speed, and the state Idle,
// Attacking or Blocking from the input and the current target. There is no attack timer: the
// attack clip's hit frame deals each hit. Against a too-strong target the block clip plays once
// (its hit frame delivers the refused hit), then the player idles while that target stays.
// An updatable: the update service ticks it once per frame.
#pragma once

#include "app/IUpdatable.h"
#include "platform/core/Component.h"

namespace Engine {
class Animator;
}

namespace Framework {

enum class AnimationState { Idle = 0, Attacking = 1, Blocking = 2 };

class PlayerAnimationBehaviour : public Engine::Component, public IUpdatable {
public:
    static constexpr const char* MOVE_SPEED = "MoveSpeed";
    static constexpr const char* MOVE_SPEED_MULTIPLIER = "MoveSpeedMultiplier";
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* BLOCK = "Block";
    static constexpr const char* ATTACK = "Attack";
    static constexpr const char* RESET_TO_MOVEMENT = "ResetToMovement";
    static constexpr const char* BLOCK_STATE = "Block"; // on layer 1
    static constexpr int BLOCK_LAYER = 1;

    Engine::Ref<Engine::Animator> animator;

    AnimationState State() const { return state; }
    // Stores and applies a new state (nothing for the present one).
    void SetState(AnimationState value);
    bool IsAttacking() const { return attacking; }
    // Stores a new value and moves the weapon between back and hand.
    void SetIsAttacking(bool value);

    void Tick() override;

    void Fields(Engine::FieldVisitor& f) override;

private:
    void ApplyState();

    AnimationState state = AnimationState::Idle;
    bool attacking = false;
};

} // namespace Framework
