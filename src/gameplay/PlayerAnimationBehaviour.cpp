/*
 * Chooses the player's animation state each tick and writes it to the animator as three bools.
 * Steering comes first and forces Idle; otherwise the current target's level against the weapon's
 * decides between attacking and blocking. PlayerBehaviour supplies the target and the list of
 * targets already hit, which tells a block still to be delivered from one that is done.
 */
#include "gameplay/PlayerAnimationBehaviour.h"

#include "gameplay/InputSystem.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Fields.h"

#include <algorithm>

namespace Framework {

void PlayerAnimationBehaviour::SetIsAttacking(bool value) {
    if (attacking == value) return;
    attacking = value;
    if (WeaponSystem* weapon = WeaponSystem::Instance()) weapon->ToggleWeaponVisual(value);
}

void PlayerAnimationBehaviour::SetState(AnimationState value) {
    if (state == value) return;
    state = value;
    ApplyState();
}

// The bools are written together, so one of them is true at a time. Blocking counts as attacking
// here, which keeps the weapon in hand for both.
void PlayerAnimationBehaviour::ApplyState() {
    if (Engine::Animator* a = animator.Get()) {
        a->SetBool(IDLE, state == AnimationState::Idle);
        a->SetBool(BLOCK, state == AnimationState::Blocking);
        a->SetBool(ATTACK, state == AnimationState::Attacking);
    }
    SetIsAttacking(state != AnimationState::Idle);
}

void PlayerAnimationBehaviour::Tick() {
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    Engine::Animator* a = animator.Get();
    if (player && a) {
        if (Movement* movement = player->MovementBehaviour()) {
            a->SetFloat(MOVE_SPEED, movement->SmoothedMoveSpeed());
            // An offset of 0 gives 1 and an offset of 3 gives 1.5.
            a->SetFloat(MOVE_SPEED_MULTIPLIER, movement->MoveSpeedOffset / 6.0f + 1.0f);
        }
    }

    if (!InputIsIdle()) {
        // Must come before SetState, which overwrites the state tested here; the trigger therefore
        // fires once per interruption.
        if ((state == AnimationState::Attacking || state == AnimationState::Blocking) && a)
            a->SetTrigger(RESET_TO_MOVEMENT);
        SetState(AnimationState::Idle);
        return;
    }

    Destructable* target = player ? player->CurrentTarget() : nullptr;
    AnimationState wanted = AnimationState::Idle;
    if (target) {
        WeaponSystem* weapon = WeaponSystem::Instance();
        int weaponLevel = weapon ? weapon->CurrentWeaponLevel() : 0;
        // A level 2 weapon attacks a level 2 target and blocks against level 3; without a weapon
        // system the level is 0.
        if (weaponLevel >= target->Level()) {
            wanted = AnimationState::Attacking;
        } else {
            const auto& attacked = player->AttackedTargets;
            if (std::find(attacked.begin(), attacked.end(), target) != attacked.end()) {
                // Blocked once already: back to idle once the block clip has played through.
                if (a) {
                    Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(BLOCK_LAYER);
                    if (info.IsName(BLOCK_STATE) && info.normalizedTime >= 1.0f) {
                        state = AnimationState::Idle;
                        ApplyState();
                        SetIsAttacking(false);
                    }
                }
                return;
            }
            wanted = AnimationState::Blocking;
        }
    }
    SetState(wanted);
}

void PlayerAnimationBehaviour::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("animator", animator);
}

} // namespace Framework
