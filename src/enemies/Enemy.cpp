// Sections: creation · targets · every frame · attack · death
#include "enemies/Enemy.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "enemies/EnemyAnimationRelay.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <algorithm>

namespace Framework {

void Enemy::Fields(Engine::FieldVisitor& f) {
    Destructable::Fields(f);
    f("health", health);
    f("path", path);
    f("animationPlayer", animationPlayer);
    f("baseMovementAnimation", baseMovementAnimation);
    f("attackAnimation", attackAnimation);
    f("animationSmoothSpeed", animationSmoothSpeed);
    f("animationRelay", animationRelay);
    f("attackCooldown", attackCooldown);
    f("attackAngle", attackAngle);
    f("damage", damage);
    f("noticeRange", noticeRange);
    f("rotateSpeed", rotateSpeed);
}

// ---- creation ------------------------------------------------------------------------------
void Enemy::Awake() {
    // The handler is a lambda, which cannot be compared for removal, so the returned handle is
    // kept for OnDestroy.
    if (EnemyAnimationRelay* relay = animationRelay.Get())
        attackHandle = relay->OnAttack.Add([this] { DealDamageToTarget(); });
    InitHealth(health);
}

// The attack's state is made before the first attack, which then allocates nothing.
void Enemy::Start() {
    if (Engine::AnimationPlayer* player = animationPlayer.Get()) player->Prepare(attackAnimation.clip.Get());
}

void Enemy::OnDestroy() {
    if (EnemyAnimationRelay* relay = animationRelay.Get()) relay->OnAttack.Remove(attackHandle);
    // The cooldown runs on the application's host, not on this object, so it has to be ended by
    // hand.
    CoroutineManager::Stop(cooldownRoutine);
}

void Enemy::SetDestination(const Engine::Vector3& destination) {
    if (Engine::NavMeshAgent* agent = path.Get()) agent->SetDestination(destination);
}

// Doubles as the attack reach: Update looks for victims and tests the target within this distance.
// Without an agent it is 0.
float Enemy::ArrivalDistance() const { return path ? path->stoppingDistance : 0.0f; }

// ---- targets -------------------------------------------------------------------------------
void Enemy::GetTargetsInRange(float range, bool checkFacing, std::vector<Engine::Ref<Destructable>>& found) {
    // Emptied before the physics check, so without a physics world the caller gets an empty list
    // and not the previous one.
    found.clear();
    Engine::Physics* physics = Engine::Physics::Of(this);
    if (!physics) return;
    const Engine::Vector3 position = transform()->position();
    const Engine::Vector3 forward = transform()->forward();
    physics->OverlapSphere(position, range, overlapBuffer);
    for (Engine::Collider* collider : overlapBuffer) {
        Destructable* candidate = collider->gameObject()->GetComponent<Destructable>();
        if (!candidate || candidate == this || candidate->GetComponent<Enemy>()) continue;
        if (candidate->CurrentHealth() <= 0) continue;
        // A body with several colliders can turn up once per collider; without this test it would
        // take the damage several times.
        if (std::find(found.begin(), found.end(), candidate) != found.end()) continue;
        if (checkFacing) {
            const float angle = PlayerBehaviour::SignedAngleTo(forward, candidate->transform()->position() - position);
            // attackAngle is the full width of the cone: 90 accepts less than 45 degrees to either
            // side. Written as a negated test, it also rejects a NaN angle.
            if (!(std::fabs(angle) < attackAngle / 2.0f)) continue;
        }
        found.emplace_back(candidate);
    }
    SortTargetsByLevelThenDistance(found, position);
}

// ---- every frame ---------------------------------------------------------------------------
void Enemy::Update() {
    const float dt = world()->time.deltaTime;
    if (!target) {
        PlayerBehaviour* player = PlayerBehaviour::Instance();
        if (player) {
            // Facing is not checked here, so the player is noticed from behind as well.
            GetTargetsInRange(noticeRange, false, seenBuffer);
            for (const auto& seen : seenBuffer)
                if (seen.Get() == player) {
                    target = player;
                    break;
                }
        }
    }
    if (Destructable* chased = target.Get()) {
        // Refreshed on each update with a target, also during an attack, because
        // DealDamageToTarget hits whoever is in this list when the clip reaches its hit frame.
        GetTargetsInRange(ArrivalDistance(), true, targetsInRange);
        const Engine::Vector3 toTarget = chased->transform()->position() - transform()->position();
        if (glm::length(toTarget) <= ArrivalDistance()) {
            // Being close is not enough: the list also demands that the target lies within the
            // attack cone, so an enemy turned away rotates first, in the branch below.
            if (std::find(targetsInRange.begin(), targetsInRange.end(), chased) != targetsInRange.end()) {
                Attack();
            } else {
                const Engine::Vector3 forward = transform()->forward();
                const float t = std::clamp(dt * rotateSpeed, 0.0f, 1.0f);
                const Engine::Vector3 turned = forward + (toTarget - forward) * t;
                // The blend of forward and the raw offset can cancel out: a target 1 unit straight
                // behind at t = 0.5 gives a zero vector, which has no direction.
                if (glm::length(turned) > 1e-6f) transform()->SetForward(turned);
            }
        }
    }
    if (isAttacking) return;
    Engine::AnimationPlayer* player = animationPlayer.Get();
    if (!player) return;
    const Engine::Vector3 velocity = path ? path->velocity() : Engine::Vector3(0);
    const float s = glm::length(velocity) > 1e-5f ? 1.0f : 0.0f;
    if (player->IsPlaying()) {
        float& p = baseMovementAnimation.parameter;
        // Closes a fraction of the remaining gap: with a factor of 0.1 the parameter goes 0, 0.1,
        // 0.19 towards 1, so setting off and stopping blend instead of jumping.
        p = std::clamp(p + (s - p) * std::clamp(dt * animationSmoothSpeed, 0.0f, 1.0f), 0.0f, 1.0f);
    }
    player->Play(baseMovementAnimation);
}

void Enemy::FixedUpdate() {
    if (!isAttacking && target) SetDestination(target->transform()->position());
}

// ---- attack --------------------------------------------------------------------------------
void Enemy::Attack() {
    // Update calls this on each frame with the target in front; the flag turns those calls away
    // until the cooldown ends.
    if (isAttacking) return;
    isAttacking = true;
    Engine::AnimationPlayer* player = animationPlayer.Get();
    // Every attack plays the clip from its start: continuing the state of the last attack would
    // sit on its end frame, with no hit frame and no end to wait for.
    Engine::ClipTransition fromStart = attackAnimation;
    // Works on a copy, so attackAnimation keeps its settings. A start time of 0.25 stays; only a
    // negative one becomes 0.
    if (fromStart.normalizedStartTime < 0.0f) fromStart.normalizedStartTime = 0.0f;
    Engine::AnimationPlayerState* state = player ? player->Play(fromStart) : nullptr;
    if (!state) { // nothing to play: the rest alone
        if (CoroutineManager* host = AppBase::Coroutines()) host->Begin(EndAttackAfter(this, attackCooldown), cooldownRoutine);
        return;
    }
    // The cooldown starts when the clip ends, not when the attack begins: a 1 s clip with a 2 s
    // cooldown puts at least 3 s between two attack starts.
    state->OnEnd.Add([this, state] {
        state->OnEnd.Clear();
        if (CoroutineManager* host = AppBase::Coroutines())
            host->Begin(EndAttackAfter(this, attackCooldown), cooldownRoutine);
        else
            isAttacking = false;
    });
}

Engine::Routine Enemy::EndAttackAfter(Engine::Ref<Enemy> self, float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    if (!self) co_return;
    self->cooldownRoutine.Reset();
    self->isAttacking = false;
}

void Enemy::DealDamageToTarget() {
    // Copied: a death on the way may change what is in range. Into a kept buffer, read by
    // index, so a hit dealt from inside a damage callback cannot leave this loop dangling.
    hitBuffer = targetsInRange;
    // Each ref is tested at its own turn, as an earlier hit may have destroyed a later target.
    for (std::size_t i = 0; i < hitBuffer.size(); ++i)
        if (Engine::Ref<Destructable> t = hitBuffer[i]) t->TakeDamage(damage);
}

// ---- death ---------------------------------------------------------------------------------
void Enemy::Die() {
    Destructable::Die();
    Engine::Object::Destroy(gameObject());
}

} // namespace Framework
