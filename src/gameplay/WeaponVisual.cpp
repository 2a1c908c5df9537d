/*
 * Moves a weapon model between anchors passed in by the caller, without WeaponSystem's save or
 * player lookups; it shares just that class's scale-in time.
 */
#include "gameplay/WeaponVisual.h"

#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace Framework {

void WeaponVisual::AppearOnTransform(Engine::Transform* target, const Engine::Vector3& offset) {
    if (!target) return;
    Engine::Transform* t = transform();
    // Stops an earlier scale-in before the new one starts from zero.
    Engine::KillTweens(t);
    t->SetParent(target, false);
    t->SetLocalPositionAndRotation(Engine::Vector3(0), Engine::IdentityRotation());
    t->SetLocalScale(Engine::Vector3(0));
    // Set after the reset to zero above; the negated offset brings the pivot point onto the
    // anchor.
    t->SetLocalPosition(-offset);
    Engine::Tween::Scale(*t, 1.0f, WeaponSystem::APPEAR_DURATION).SetEase(Engine::Ease::OutBack);
}

void WeaponVisual::AppearOnBack(Engine::Transform* backTransform) { AppearOnTransform(backTransform, pivotOnBack); }
void WeaponVisual::AppearInHand(Engine::Transform* handTransform) { AppearOnTransform(handTransform, pivotInHand); }

void WeaponVisual::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("pivotOnBack", pivotOnBack);
    f("pivotInHand", pivotInHand);
}

} // namespace Framework
