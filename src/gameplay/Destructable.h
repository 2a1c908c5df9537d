// Destructable: everything the player can hit (the player itself, resource objects, zombies).
// It keeps health and a level, and reacts to a HitInfo: a dealer of at least its level takes
// health off, a weaker one gets the too-low-level notice. Floating indicators come from the
// scene's world dialog.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <vector>

namespace Framework {

class FloatingHealthbar;
class TooLowLevelFloatingInfo;

// One hit: the level of the weapon that deals it and the health it removes.
struct HitInfo {
    int dealerLevel = 0;
    int damage = 0;
};

class Destructable : public Engine::Component {
public:
    int CurrentHealth() const { return currentHealth; }
    int MaxHealth() const { return maxHealth; }
    // Health left as a share of the maximum; 0 without a maximum.
    float HealthFraction() const {
        return maxHealth > 0 ? static_cast<float>(currentHealth) / static_cast<float>(maxHealth) : 0.0f;
    }
    bool Alive() const { return currentHealth > 0; }
    // World position where the floating indicators appear.
    Engine::Vector3 FloatingInfoOrigin() const;

    // The weapon level needed to damage this object.
    virtual int Level() const { return level; }
    virtual void SetLevel(int value) { level = value; }

    // False: the player's targeting skips the object (and a resource object ignores hits).
    bool CanBeDamaged() const { return canBeDamaged; }
    void ToggleDamageable(bool value) { canBeDamaged = value; }

    Engine::Event<> OnHealthChanged;                 // after every change by damage or healing
    Engine::Event<int, Destructable*> OnDamageTaken; // (dealt, this)
    Engine::Event<> OnDie;

    // The indicators attached now (cleared by the indicators themselves when they go).
    Engine::Ref<FloatingHealthbar> floatingHealthbar;
    Engine::Ref<TooLowLevelFloatingInfo> tooLowLevelFloatingInfo;

    virtual void GetHit(HitInfo hitInfo);
    virtual void TakeDamage(int damage);
    virtual void Die();
    // A negative amount is ignored; health never exceeds MaxHealth.
    virtual void Heal(int amount);
    // Full health of `health` points.
    void InitHealth(int health);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    // The too-low-level notice, unless one is attached already.
    void ShowTooLowLevelInfo();
    void SetHealth(int current, int max);

    Engine::Vector3 floatingInfoOrigin{0, 2, 0}; // offset from the object's position

private:
    int currentHealth = 0;
    int maxHealth = 0;
    int level = 0;
    bool canBeDamaged = true;
};

// Orders attack targets as every attacker picks them: lowest level first, then nearest to
// `from` (stable, so equal ones keep their order).
void SortTargetsByLevelThenDistance(std::vector<Engine::Ref<Destructable>>& targets, const Engine::Vector3& from);

// A zombie on foot or any other plain hittable object: the base behaviour as it is.
class EnemyBehaviour : public Destructable {};

} // namespace Framework
