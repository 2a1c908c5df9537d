/*
 * Turns each hit raised by the trigger into a death and a flight. HandleCollision runs inside the
 * trigger's event: it marks the zombie, works out a landing point, starts the death animation and
 * effects, and hands the rest to KnockbackRoutine. That routine moves the body over the following
 * frames and finally asks the zombie's animator to sink it. The subscription lasts only while this
 * component is enabled.
 */
#include "driving/SmashHandler.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "app/DatabaseConfig.h"
#include "app/HapticsDb.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/SmashTrigger.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"

#include <cmath>

namespace Framework {
namespace {

struct Knockback {
    Engine::Vector3 target;
    float speed;
    float sinkDelay;
};

// Covers a share of the remaining distance each frame, so the body starts fast and slows down. At
// speed 4 and a 0.02 s frame the share is 0.08, and a 4.5 unit flight gets within 0.1 of the
// target in about 0.9 s. The Ref is tested again after each wait because the zombie may be
// destroyed meanwhile.
Engine::Routine KnockbackRoutine(Engine::Ref<Smashable> zombie, Knockback k) {
    while (zombie) {
        Engine::Transform* t = zombie->transform();
        Engine::Vector3 position = t->position();
        if (Engine::VectorMath::Distance(position, k.target) < 0.1f) break;
        // Clamped so that a long frame lands on the target instead of overshooting it.
        float step = Engine::Mathf::Clamp01(k.speed * zombie->world()->time.deltaTime);
        t->SetPosition(position + (k.target - position) * step);
        co_await Engine::EndOfFrame{};
    }
    if (!zombie || std::isinf(k.sinkDelay)) co_return;
    co_await Engine::WaitForSeconds(k.sinkDelay);
    if (!zombie) co_return;
    if (SmashableAnimator* animator = zombie->Animator()) animator->StartMovingBodyUnderGround(k.target);
}

// A short buzz for every hit, when the game's database names its presets.
void HitHaptic(Engine::World* world) {
    DatabaseConfig* db = AppBase::Database();
    if (!world || !db || !db->hapticsDb) return;
    world->Module<Engine::Haptics>().PlayPreset(db->hapticsDb->lightImpact);
}

} // namespace

void SmashHandler::Awake() { smashTrigger = GetComponent<SmashTrigger>(); }

void SmashHandler::OnEnable() {
    // A zero handle means not subscribed, which keeps a hit from being handled twice. The trigger
    // must already have been found in Awake.
    if (SmashTrigger* trigger = smashTrigger.Get(); trigger && !collisionHandle)
        collisionHandle = trigger->OnCollisionHappen.Add([this](Smashable* z) { HandleCollision(z); });
}

void SmashHandler::OnDisable() {
    if (SmashTrigger* trigger = smashTrigger.Get(); trigger && collisionHandle)
        trigger->OnCollisionHappen.Remove(collisionHandle);
    collisionHandle = 0;
}

void SmashHandler::HandleCollision(Smashable* zombie) {
    if (!zombie) return;
    // The trigger skips zombies with this flag, so setting it here is what stops the same hit from
    // being raised again next frame.
    zombie->isSmashed = true;
    Engine::Vector3 p = zombie->transform()->position();
    Engine::Vector3 direction = smashTrigger ? smashTrigger->MovementDirection() : Engine::Vector3(0);
    float ownZ = transform()->position().z;
    float fz = 0.0f;
    if (p.z < ownZ - extraZForcePositionTreshold)
        fz = -knockbackForceZ;
    else if (p.z > ownZ + extraZForcePositionTreshold)
        fz = knockbackForceZ;
    // With the default forces, a car at Z 0 moving along +X and a zombie at Z 0.8, fz is 1, so the
    // body lands 4.5 further along X at Z 1.8. Within 0.5 of the car's Z there is no sideways
    // push.
    Engine::Vector3 target(p.x + direction.x * knockbackForce, p.y, p.z + direction.z * knockbackForce + fz);
    if (SmashableAnimator* animator = zombie->Animator()) {
        // Written directly rather than through SetState, which would pick a death animation of its
        // own besides the one below.
        animator->currentZombieState = ZombieState::Dying;
        animator->SetRandomDeathAnimation();
        animator->PlayDeathSplashEffect();
    }
    // Points against the flight, so the body faces back where it came from. If the target equals
    // the position there is no direction, and the rotation is left alone.
    Engine::Vector3 facing = Engine::VectorMath::Normalized(p - target);
    if (Engine::VectorMath::SqrMagnitude(facing) > 0.0f) zombie->transform()->SetForward(facing);
    HitHaptic(world());
    if (CoroutineManager* host = AppBase::Coroutines())
        host->Begin(KnockbackRoutine(zombie, Knockback{target, knockbackSpeed, delayBeforeMovingUnderGround}));
}

void SmashHandler::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("extraZForcePositionTreshold", extraZForcePositionTreshold);
    f("knockbackForceZ", knockbackForceZ);
    f("knockbackForce", knockbackForce);
    f("knockbackSpeed", knockbackSpeed);
    f("delayBeforeMovingUnderGround", delayBeforeMovingUnderGround);
}

} // namespace Framework
