// The player character on foot (one per scene). Made by the character factory when the level's
// SpawnPoint receives it; the scene controller calls Init once the world is set up. Every frame
// it searches the attack cone for targets, keeps the best one as the current target and, while
// standing, turns towards the look point; the attack and block clips' hit frame calls DoHit.
// An updatable: the update service ticks it once per frame.
#pragma once

#include "app/IUpdatable.h"
#include "gameplay/Destructable.h"

#include <vector>

namespace Engine {
class Collider;
}

namespace Framework {

class AnimationEvents;
class CameraFollowTargetConfig;
class Movement;
class PlayerAnimationBehaviour;
class PlayerLookPoint;

class PlayerBehaviour : public Destructable, public IUpdatable {
public:
    static constexpr float ATTACK_ENABLE_DELAY = 1.0f; // seconds after the first objective tap

    int health = 100;                      // starting and maximum health
    float attackRange = 3.0f;              // radius of the target search
    float attackAngle = 60.0f;             // full width of the attack cone, degrees
    float rotationToTargetSpeed = 2000.0f; // degrees per second towards the look point
    Engine::Ref<CameraFollowTargetConfig> cameraFollowTargetConfig;
    Engine::Ref<PlayerLookPoint> lookPoint;
    Engine::Ref<AnimationEvents> animEvents;
    Engine::Ref<Engine::Transform> weaponBackTransform;
    Engine::Ref<Engine::Transform> weaponHandTransform;
    Engine::Ref<Movement> movementBehaviour;

    // The targets hit during the current engagement.
    std::vector<Engine::Ref<Destructable>> AttackedTargets;

    static PlayerBehaviour* Instance();

    Movement* MovementBehaviour() const { return movementBehaviour.Get(); }
    PlayerAnimationBehaviour* AnimationBehaviour() const;
    Engine::Transform* WeaponBackTransform() const { return weaponBackTransform.Get(); }
    Engine::Transform* WeaponHandTransform() const { return weaponHandTransform.Get(); }
    Destructable* CurrentTarget() const { return currentTarget.Get(); }
    // A different target empties AttackedTargets.
    void SetCurrentTarget(Destructable* target);
    const std::vector<Engine::Ref<Destructable>>& TargetsInRange() const { return targetsInRange; }
    bool IsAttacking() const { return attacking; }
    // Stores a new value and moves the weapon between back and hand.
    void SetIsAttacking(bool value);
    bool CanAttack() const { return canAttack; }
    void SetCanAttack(bool value) { canAttack = value; }

    virtual void Init();
    void Tick() override;
    // The hit frame: every valid target in the cone gets the weapon's hit.
    void DoHit();
    // The first objective tap of the tutorial: attacking is allowed one second later.
    void OnObjectiveClicked();

    // Signed angle (degrees) between the player's forward and the direction to a point, about
    // world up; 0 for a point on the player.
    static float SignedAngleTo(const Engine::Vector3& forward, const Engine::Vector3& toTarget);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FindTargets();
    void ChooseTarget();
    void TurnToLookPoint();

    std::vector<Engine::Ref<Destructable>> targetsInRange; // rebuilt every frame
    std::vector<Engine::Collider*> overlapBuffer;
    Engine::Ref<Destructable> currentTarget;
    Engine::EventHandle hitHandle = 0;
    bool canAttack = false;
    bool attacking = false;
};

} // namespace Framework
