/*
 * Animates one pooled unit through either of two tween chains. The screen flight scales up and
 * moves at the same time, then runs the caller's callback. The world flight pops out a short way,
 * and only when that ends does it start the curved leg to the target. Both finish in Free, which
 * deactivates the object, so a Setup call has to begin by killing tweens and resetting the scale
 * left from an earlier use. Timings and curves come from the decoration config.
 */
#include "hud/ResourceCurrency.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/HapticsDb.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

namespace {
constexpr float WORLD_SCALE_UP_DURATION = 0.15f; // seconds
constexpr float RANDOM_OFFSET = 0.5f;            // world units, on each axis

// Null when there is no database or no decoration config; the flights then use a duration of 0 for
// the configured steps and set no configured curve.
const DecorationConfig* Decoration() {
    DatabaseConfig* db = AppBase::Database();
    return db ? db->decorationConfig.Get() : nullptr;
}

Engine::Vector3 RandomOffset() {
    return {Engine::Random::Range(-RANDOM_OFFSET, RANDOM_OFFSET), Engine::Random::Range(-RANDOM_OFFSET, RANDOM_OFFSET),
            Engine::Random::Range(-RANDOM_OFFSET, RANDOM_OFFSET)};
}
} // namespace

void ResourceCurrency::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("resourceImage", resourceImage);
}

void ResourceCurrency::Awake() { rectTransform = Engine::AsRect(transform()); }

void ResourceCurrency::Setup(Engine::Sprite* resourceSprite, float duration, Engine::Vector2 target,
                             Engine::Action onCompleted) {
    if (Engine::Image* image = resourceImage.Get()) image->SetSprite(resourceSprite);
    Engine::Transform& t = *transform();
    Engine::KillTweens(&t, false);
    t.SetLocalScale(Engine::Vector3(0.0f));
    const DecorationConfig* decoration = Decoration();
    Engine::Tween scaleUp =
        Engine::Tween::Scale(t, 1.0f, decoration ? decoration->resourceFlyToUIScaleUpDuration : 0.0f);
    if (decoration) UiTweenUtil::EaseWith(scaleUp, decoration->resourceFlyToUIScaleUpCurve);

    // The tween may outlive this component, so the callback holds a Ref and tests it before use;
    // if the unit is gone, onCompleted does not run either.
    Engine::Ref<ResourceCurrency> self(this);
    Engine::Tween::Move(t, Engine::Vector3(target.x, target.y, 0.0f), duration)
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([self, onCompleted = std::move(onCompleted)] {
            if (self) self->Arrived(onCompleted);
        });
}

// The target's position is read once, here, so a counter that moves during the flight is not
// followed. With a null targetRect the unit stays at its own x and y, and onCompleted still runs
// after `duration`.
void ResourceCurrency::Setup(Engine::Sprite* resourceSprite, float duration, Engine::RectTransform* targetRect,
                             Engine::Action onCompleted) {
    Engine::Vector3 p = targetRect ? targetRect->position() : transform()->position();
    Setup(resourceSprite, duration, Engine::Vector2(p.x, p.y), std::move(onCompleted));
}

// The callback runs first, while the unit is still active; deactivation comes last.
void ResourceCurrency::Arrived(const Engine::Action& onCompleted) {
    if (onCompleted) onCompleted();
    Free();
}

// Shared end of both flights. A missing database, haptics config or world skips only the haptic;
// the object is deactivated regardless.
void ResourceCurrency::Free() {
    if (const DatabaseConfig* db = AppBase::Database(); db && db->hapticsDb)
        if (Engine::World* w = world()) w->Module<Engine::Haptics>().PlayPreset(db->hapticsDb->mediumImpact);
    gameObject()->SetActive(false);
}

// The caller must place the unit before this call, because the flight starts from its current
// position. The unit is turned to the main camera's forward direction once and not again during
// the flight.
void ResourceCurrency::Setup(Engine::Sprite* resourceSprite, Engine::Vector3 targetPos) {
    if (Engine::Image* image = resourceImage.Get()) image->SetSprite(resourceSprite);
    Engine::Transform& t = *transform();
    Engine::KillTweens(&t, false);
    if (Engine::World* w = world())
        if (Engine::Camera* camera = Engine::Camera::Main(*w)) t.SetForward(camera->transform()->forward());

    t.SetLocalScale(Engine::Vector3(0.0f));
    Engine::Tween::Scale(t, 1.0f, WORLD_SCALE_UP_DURATION).SetEase(Engine::Ease::OutSine);

    const DecorationConfig* decoration = Decoration();
    Engine::Vector3 start = t.position();
    // A fifth of the way to the target, plus the random offset: from (0,0,0) to (10,0,0) the
    // pop-out ends at x between 1.5 and 2.5, with y and z within 0.5 of zero.
    Engine::Vector3 popOut = start + (targetPos - start) / 5.0f + RandomOffset();
    Engine::Ref<ResourceCurrency> self(this);
    Engine::Tween pop = Engine::Tween::Move(t, popOut, decoration ? decoration->resourcePopoutDuration : 0.0f);
    if (decoration) UiTweenUtil::EaseWith(pop, decoration->resourcePopoutCurve);
    pop.OnComplete([self, targetPos] {
        if (self) self->FlyPath(targetPos);
    });
}

void ResourceCurrency::FlyPath(Engine::Vector3 targetPos) {
    Engine::Transform& t = *transform();
    const DecorationConfig* decoration = Decoration();
    Engine::Vector3 from = t.position();
    // The scattered midpoint bends the path, so units sent to one target spread out: from (2,0,0)
    // to (10,0,0) it lies around x = 6, up to 0.5 off on each axis.
    Engine::Vector3 middle = (from + targetPos) * 0.5f + RandomOffset();
    Engine::Ref<ResourceCurrency> self(this);
    Engine::Tween path =
        Engine::Tween::Path(t, {middle, targetPos}, decoration ? decoration->resourceFlyDuration : 0.0f, 10);
    if (decoration) UiTweenUtil::EaseWith(path, decoration->resourceFlyCurve);
    path.OnComplete([self] {
        if (self) self->Free();
    });
    // Runs alongside the path, but only the path's completion frees the unit, so a shrink set
    // longer than the flight is cut off by the deactivation.
    Engine::Tween shrink = Engine::Tween::Scale(t, 0.0f, decoration ? decoration->resourceFlyScaleDuration : 0.0f);
    if (decoration) UiTweenUtil::EaseWith(shrink, decoration->resourceFlyScaleCurve);
}

} // namespace Framework
