// Sections: instance · start-up · targeting · hits
#include "gameplay/PlayerBehaviour.h"

#include "app/App.h"
#include "app/Async.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "gameplay/AnimationEvents.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/InputSystem.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerLookPoint.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace Framework {
namespace {
Engine::Ref<PlayerBehaviour> instance;
}

// ---- instance ------------------------------------------------------------------------------
PlayerBehaviour* PlayerBehaviour::Instance() { return instance.Get(); }

void PlayerBehaviour::Awake() {
    // A second player removes only its own component and leaves the registered one in place.
    if (PlayerBehaviour* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("PlayerBehaviour already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

void PlayerBehaviour::OnDestroy() {
    if (AnimationEvents* events = animEvents.Get(); events && hitHandle) events->OnHit.Remove(hitHandle);
    hitHandle = 0;
    // A duplicate rejected in Awake also ends up here and must not clear the live player's
    // registration.
    if (instance.Get() == this) instance = nullptr;
}

PlayerAnimationBehaviour* PlayerBehaviour::AnimationBehaviour() const {
    return GetComponent<PlayerAnimationBehaviour>();
}

void PlayerBehaviour::SetIsAttacking(bool value) {
    if (attacking == value) return;
    attacking = value;
    if (WeaponSystem* weapon = WeaponSystem::Instance()) weapon->ToggleWeaponVisual(value);
}

// ---- start-up ------------------------------------------------------------------------------
void PlayerBehaviour::Init() {
    SetLevel(1);
    InitHealth(health);
    if (AnimationEvents* events = animEvents.Get()) {
        // Dropping the earlier handler lets Init run again without one hit frame dealing its
        // damage twice.
        if (hitHandle) events->OnHit.Remove(hitHandle);
        Engine::Ref<PlayerBehaviour> self(this);
        hitHandle = events->OnHit.Add([self] {
            if (self) self->DoHit();
        });
    }
    bool tutorialCompleted = App::gameSaveData && App::gameSaveData->tutorialCompleted;
    // Without the tutorial, the objective dialog's first tap calls OnObjectiveClicked.
    if (tutorialCompleted) transform()->SetPosition(Engine::Vector3(0));
    if (CameraBehaviour* rig = CameraBehaviour::Instance())
        rig->SetFollowTarget(transform(), cameraFollowTargetConfig.Get(), false, false, false);
    else
        Engine::Log::Error("PlayerBehaviour: the scene has no camera rig to follow the player", this);
    // Missing save data counts as an unfinished tutorial, so attacking then waits for
    // OnObjectiveClicked.
    canAttack = tutorialCompleted;
}

void PlayerBehaviour::OnObjectiveClicked() {
    Engine::Ref<PlayerBehaviour> self(this);
    Async::Delay(ATTACK_ENABLE_DELAY, [self] {
        // The player may be gone when the delay ends, hence the check on the captured reference.
        if (self) self->canAttack = true;
    });
}

void PlayerBehaviour::SetCurrentTarget(Destructable* target) {
    // ChooseTarget calls this every frame. The early return keeps AttackedTargets alive while the
    // target stays the same; without it the record would be emptied each time and a block would
    // never count as done.
    if (currentTarget.Get() == target) return;
    currentTarget = target;
    AttackedTargets.clear();
}

// ---- targeting -----------------------------------------------------------------------------
float PlayerBehaviour::SignedAngleTo(const Engine::Vector3& forward, const Engine::Vector3& toTarget) {
    double ax = forward.x, ay = forward.y, az = forward.z;
    double bx = toTarget.x, by = toTarget.y, bz = toTarget.z;
    double lengths = std::sqrt(ax * ax + ay * ay + az * az) * std::sqrt(bx * bx + by * by + bz * bz);
    // A zero-length vector has no angle, and dividing by the product would give NaN.
    if (lengths < 1e-15) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
    double cosine = std::clamp((ax * bx + ay * by + az * bz) / lengths, -1.0, 1.0);
    double angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    // With forward (0,0,1), a target at (1,0,0) gives 1 and so +90, one at (-1,0,0) gives -90.
    // Only the sign comes from the ground plane: the angle itself is measured in 3D, so a height
    // difference widens it.
    double crossUp = az * bx - ax * bz; // (a × b) · world up
    return static_cast<float>(crossUp >= 0.0 ? angle : -angle);
}

// The search uses the facing from before this frame's turn, and the choice needs the freshly
// sorted list, so the order of the calls matters.
void PlayerBehaviour::Tick() {
    if (!canAttack) return;
    FindTargets();
    ChooseTarget();
    if (InputIsIdle()) TurnToLookPoint();
}

void PlayerBehaviour::FindTargets() {
    // Emptied before the physics check, so that without physics there are no targets instead of
    // stale ones.
    targetsInRange.clear();
    Engine::Physics* physics = Engine::Physics::Of(this);
    if (!physics) return;
    Engine::Vector3 position = transform()->position();
    Engine::Vector3 forward = transform()->forward();
    physics->OverlapSphere(position, attackRange, overlapBuffer);
    for (Engine::Collider* collider : overlapBuffer) {
        Destructable* target = collider->gameObject()->GetComponent<Destructable>();
        if (!target) continue;
        if (auto* resource = dynamic_cast<ResourceBehaviour*>(target); resource && resource->HasActiveStackedResource())
            continue;
        // The sphere is centred on the player, so the player's own collider can turn up in the
        // result.
        if (!target->CanBeDamaged() || target == this || !target->Alive()) continue;
        // An object with several colliders is reported once for each; listed twice, it would take
        // two hits per swing.
        if (std::find(targetsInRange.begin(), targetsInRange.end(), target) != targetsInRange.end()) continue;
        float angle = SignedAngleTo(forward, target->transform()->position() - position);
        // A cone of 60 degrees accepts angles strictly between -30 and 30. The negated form also
        // rejects NaN.
        if (!(std::fabs(angle) < attackAngle / 2.0f)) continue;
        targetsInRange.emplace_back(target);
    }
    // A target that left the cone loses its record, so a too-strong one is blocked afresh when it
    // returns. This must follow the rebuild of the list above.
    std::erase_if(AttackedTargets, [this](const Engine::Ref<Destructable>& attacked) {
        return std::find(targetsInRange.begin(), targetsInRange.end(), attacked.Get()) == targetsInRange.end();
    });
    std::stable_sort(targetsInRange.begin(), targetsInRange.end(),
                     [&position](const Engine::Ref<Destructable>& a, const Engine::Ref<Destructable>& b) {
                         // The lowest level wins before distance: level 1 at 2.5 units comes ahead
                         // of level 2 at 1 unit. The front target is therefore too strong for the
                         // weapon only when all the others are too.
                         if (a->Level() != b->Level()) return a->Level() < b->Level();
                         return Engine::VectorMath::Distance(a->transform()->position(), position) <
                                Engine::VectorMath::Distance(b->transform()->position(), position);
                     });
}

void PlayerBehaviour::ChooseTarget() {
    // Steering drops the target, which also empties AttackedTargets, so stopping again starts a
    // new engagement.
    if (!InputIsIdle() || targetsInRange.empty())
        SetCurrentTarget(nullptr);
    else
        SetCurrentTarget(targetsInRange.front().Get());
}

void PlayerBehaviour::TurnToLookPoint() {
    PlayerLookPoint* point = lookPoint.Get();
    if (!point) return;
    Engine::Vector3 direction = point->transform()->position() - transform()->position();
    // Only the yaw is kept, so a look point higher or lower than the player doesn't tilt the body.
    float yaw = Engine::Rotation::EulerAngles(Engine::Rotation::LookRotation(direction)).y;
    Engine::Quaternion goal = Engine::Rotation::Euler(0, yaw, 0);
    // At 2000 degrees per second a 0.02 s frame turns by up to 40 degrees; RotateTowards stops at
    // the goal.
    float step = world()->time.deltaTime * rotationToTargetSpeed;
    transform()->SetRotation(Engine::Rotation::RotateTowards(transform()->rotation(), goal, step));
}

// ---- hits ----------------------------------------------------------------------------------
void PlayerBehaviour::DoHit() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    int weaponLevel = weapon ? weapon->CurrentWeaponLevel() : 0;
    int damage = weapon ? weapon->Damage() : 0;
    // With a level 2 weapon and targets of levels 1 and 3, only level 1 is hit. If level 3 stands
    // alone, it still gets the hit, which marks it as attacked and lets the block end.
    bool anyHittable =
        std::any_of(targetsInRange.begin(), targetsInRange.end(),
                    [&](const Engine::Ref<Destructable>& t) { return t && t->Alive() && t->Level() <= weaponLevel; });
    for (const Engine::Ref<Destructable>& ref : targetsInRange) {
        Destructable* target = ref.Get();
        // The list dates from the last search, so an entry may have been destroyed since.
        if (!target) continue;
        if (anyHittable && target->Level() > weaponLevel) continue;
        if (std::find(AttackedTargets.begin(), AttackedTargets.end(), target) == AttackedTargets.end())
            AttackedTargets.emplace_back(target);
        target->GetHit(HitInfo{weaponLevel, damage});
    }
    // Played once per swing, however many targets were in the cone.
    if (!targetsInRange.empty()) GameFeedback::PlayHeavyImpact(world());
}

void PlayerBehaviour::Fields(Engine::FieldVisitor& f) {
    Destructable::Fields(f);
    f("health", health);
    f("attackRange", attackRange);
    f("attackAngle", attackAngle);
    f("rotationToTargetSpeed", rotationToTargetSpeed);
    f("cameraFollowTargetConfig", cameraFollowTargetConfig);
    f("lookPoint", lookPoint);
    f("animEvents", animEvents);
    f("weaponBackTransform", weaponBackTransform);
    f("weaponHandTransform", weaponHandTransform);
    f("movementBehaviour", movementBehaviour);
}

} // namespace Framework
