/*
 * Turns hits into health changes and their on-screen feedback. GetHit compares levels, TakeDamage
 * subtracts the health and raises the events, and Die lets go of the bar. The sort at the end
 * serves attackers choosing among several of these objects.
 */
#include "gameplay/Destructable.h"

#include "gameplay/FloatingHealthbar.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Framework {

Engine::Vector3 Destructable::FloatingInfoOrigin() const { return transform()->position() + floatingInfoOrigin; }

void Destructable::GetHit(HitInfo hitInfo) {
    if (hitInfo.dealerLevel >= Level())
        TakeDamage(hitInfo.damage);
    else
        ShowTooLowLevelInfo();
}

void Destructable::ShowTooLowLevelInfo() {
    if (tooLowLevelFloatingInfo) return;
    tooLowLevelFloatingInfo = GameFeedback::ShowTooLowLevelInfo(Level(), this);
}

void Destructable::TakeDamage(int damage) {
    if (damage == 0 || currentHealth <= 0) return;
    // A bar that was switched off has gone back to its pool, so a new one is requested. This comes
    // before the events so that the bar is already listening when health changes.
    if (!floatingHealthbar || !floatingHealthbar->gameObject()->activeSelf())
        floatingHealthbar = GameFeedback::ShowHealthbar(this, true);
    // Capped at what is left: 50 damage on 30 health deals 30. Listeners and the damage text get
    // 30, and health lands exactly on 0, which the test for Die relies on.
    int dealt = std::min(currentHealth, damage);
    currentHealth -= dealt;
    OnDamageTaken.Raise(dealt, this);
    OnHealthChanged.Raise();
    GameFeedback::ShowDamageText(dealt, this);
    if (currentHealth == 0) Die();
}

void Destructable::Die() {
    if (FloatingHealthbar* bar = floatingHealthbar.Get()) bar->gameObject()->SetActive(false);
    floatingHealthbar = nullptr;
    OnDie.Raise();
}

void Destructable::Heal(int amount) {
    if (amount < 0) return;
    currentHealth = std::min(maxHealth, currentHealth + amount);
    OnHealthChanged.Raise();
}

void Destructable::InitHealth(int health) { SetHealth(health, health); }

// Raises no event, so a bar that is already showing does not follow this change.
void Destructable::SetHealth(int current, int max) {
    currentHealth = current;
    maxHealth = max;
}

void Destructable::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("floatingInfoOrigin", floatingInfoOrigin);
}

void SortTargetsByLevelThenDistance(std::vector<Engine::Ref<Destructable>>& targets, const Engine::Vector3& from) {
    // An insertion sort: stable like std::stable_sort, but without its scratch buffer, since
    // every attacker sorts its few targets every frame.
    auto before = [&from](const Engine::Ref<Destructable>& a, const Engine::Ref<Destructable>& b) {
        // Level outranks distance: level 2 at 1 unit, level 1 at 9 and level 1 at 4 sort to the
        // two level 1 targets, 4 before 9, then level 2. Every reference must be set, as both are
        // dereferenced.
        if (a->Level() != b->Level()) return a->Level() < b->Level();
        return Engine::VectorMath::Distance(a->transform()->position(), from) <
               Engine::VectorMath::Distance(b->transform()->position(), from);
    };
    for (std::size_t i = 1; i < targets.size(); ++i) {
        Engine::Ref<Destructable> moving = std::move(targets[i]);
        std::size_t j = i;
        for (; j > 0 && before(moving, targets[j - 1]); --j)
            targets[j] = std::move(targets[j - 1]);
        targets[j] = std::move(moving);
    }
}

} // namespace Framework
