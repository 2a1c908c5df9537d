// A zombie on foot. It stands until the player comes within noticeRange, then chases the player
// on its navigation agent; within the agent's stopping distance it turns towards the player and,
// once the player is inside its attack cone, plays the attack clip, whose hit frame (the relay's
// OnAttack) damages every living Destructable in the cone and in reach. After the clip and
// attackCooldown seconds it chases again. The target, once found, is kept. It dies like any
// Destructable, and its object is destroyed.
#pragma once

#include "gameplay/Destructable.h"
#include "platform/animation/AnimationPlayer.h"
#include "platform/routines/RoutineScheduler.h"

#include <vector>

namespace Engine {
class Collider;
class NavMeshAgent;
} // namespace Engine

namespace Framework {

class EnemyAnimationRelay;

class Enemy : public Destructable {
public:
    int health = 10;
    Engine::Ref<Engine::NavMeshAgent> path;
    Engine::Ref<Engine::AnimationPlayer> animationPlayer;
    Engine::LinearMixer baseMovementAnimation; // idle (0) to run (1)
    Engine::ClipTransition attackAnimation;
    float animationSmoothSpeed = 1.0f;
    Engine::Ref<EnemyAnimationRelay> animationRelay;
    float attackCooldown = 1.0f; // seconds of rest after the attack clip
    float attackAngle = 90.0f;   // full width of the attack cone, degrees
    int damage = 1;
    float noticeRange = 8.0f;
    float rotateSpeed = 5.0f;

    Destructable* Target() const { return target.Get(); }
    void SetTarget(Destructable* value) { target = value; }
    void SetDestination(const Engine::Vector3& destination);
    bool IsAttacking() const { return isAttacking; }
    const std::vector<Engine::Ref<Destructable>>& TargetsInRange() const { return targetsInRange; }

    // Fills `found` with the living Destructables (never zombies, never this one) within `range`,
    // inside the attack cone when checkFacing, by level then distance. A buffer the caller keeps,
    // so that the search every frame reuses its storage.
    void GetTargetsInRange(float range, bool checkFacing, std::vector<Engine::Ref<Destructable>>& found);
    void Die() override;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    float ArrivalDistance() const;
    void Attack();
    void DealDamageToTarget();
    static Engine::Routine EndAttackAfter(Engine::Ref<Enemy> self, float seconds);

    Engine::Ref<Destructable> target;
    bool isAttacking = false;
    std::vector<Engine::Ref<Destructable>> targetsInRange;
    std::vector<Engine::Ref<Destructable>> seenBuffer; // the search for the player
    std::vector<Engine::Ref<Destructable>> hitBuffer;  // the targets of the hit being dealt
    std::vector<Engine::Collider*> overlapBuffer;
    Engine::EventHandle attackHandle = 0;
    Engine::RoutineHandle cooldownRoutine;
};

} // namespace Framework
