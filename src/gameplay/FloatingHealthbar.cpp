/*
 * Keeps a pooled bar in step with one object's health. Setup subscribes to the object's health
 * event, each change refreshes the fills and restarts the countdown, and Update starts the fade
 * when the countdown runs out. The end of the fade clears the links on both sides before the bar
 * is switched off.
 */
#include "gameplay/FloatingHealthbar.h"

#include "gameplay/Destructable.h"
#include "gameplay/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ProgressBar.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

void FaceCamera(Engine::Transform& widget) { widget.SetForward(GameFeedback::CameraForward()); }

float FloatingHealthbar::Fraction() const {
    Destructable* d = attachedParent.Get();
    return d ? d->HealthFraction() : 0.0f;
}

void FloatingHealthbar::Setup(Destructable* destructable, bool followTarget) {
    // Must run before attachedParent changes, since the handle belongs to the previous object's
    // event.
    Detach();
    // A fade left from the previous use would otherwise finish by releasing the bar that is being
    // set up.
    hideTween.Kill(false);
    hideTween = Engine::Tween();
    attachedParent = destructable;
    followParent = followTarget;
    if (destructable) {
        Engine::Ref<FloatingHealthbar> self(this);
        healthHandle = destructable->OnHealthChanged.Add([self] {
            if (self) self->UpdateHealth();
        });
    }
    lifetimeTimer = lifetime;
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    float fraction = Fraction();
    // A new bar starts at the current fraction at once; only later changes are animated, through
    // SetValue.
    if (ProgressBar* bar = healthbar.Get()) bar->SetDirectValue(fraction);
    if (ProgressBar* ghost = healthbarGhost.Get()) ghost->SetDirectValue(fraction);
    UpdatePosition();
    FaceCamera(*transform());
}

void FloatingHealthbar::Detach() {
    if (Destructable* d = attachedParent.Get(); d && healthHandle) d->OnHealthChanged.Remove(healthHandle);
    // Zero marks the bar as not subscribed, which makes a repeated Detach harmless.
    healthHandle = 0;
}

// A freed bar no longer listens to its object.
void FloatingHealthbar::OnDisable() { Detach(); }

void FloatingHealthbar::OnDestroy() { Detach(); }

void FloatingHealthbar::UpdateHealth() {
    float fraction = Fraction();
    if (fraction <= 0.0f) {
        // Broken: the empty bar goes with the break, not after a fade of its own.
        if (Engine::CanvasGroup* group = canvasGroup.Get()) {
            Engine::KillTweens(group, false);
            group->SetAlpha(0.0f);
        }
        hideTween.Kill(false);
        hideTween = Engine::Tween();
        // Keeps Update from starting a second ending while this one runs.
        lifetimeTimer = 0.0f;
        EndLifetime();
        return;
    }
    // With a lifetime of 2 s, a hit after 1.5 s sets the countdown back to 2, so the fade starts
    // 3.5 s after Setup. A fade already running is cancelled.
    RefreshLifetime();
    if (ProgressBar* bar = healthbar.Get()) bar->SetValue(fraction);
    if (ProgressBar* ghost = healthbarGhost.Get()) ghost->SetValue(fraction);
}

void FloatingHealthbar::RefreshLifetime() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    lifetimeTimer = lifetime;
    hideTween.Kill(false);
    hideTween = Engine::Tween();
}

void FloatingHealthbar::UpdatePosition() {
    if (Destructable* d = attachedParent.Get()) transform()->SetPosition(d->FloatingInfoOrigin());
}

void FloatingHealthbar::Update() {
    if (lifetimeTimer > 0.0f) {
        lifetimeTimer -= world()->time.deltaTime;
        if (lifetimeTimer <= 0.0f && !hideTween.IsActive()) EndLifetime();
    }
    if (followParent) UpdatePosition();
}

void FloatingHealthbar::EndLifetime() {
    // The finish step may run after the bar is destroyed, so it holds a checked reference and not
    // a bare pointer.
    Engine::Ref<FloatingHealthbar> self(this);
    Engine::Ref<Engine::CanvasGroup> group = canvasGroup;
    auto finish = [self] {
        if (!self) return;
        self->hideTween = Engine::Tween();
        self->followParent = false;
        // The object may have been given another bar in the meantime; its link is cleared only if
        // it still names this one.
        if (Destructable* d = self->attachedParent.Get(); d && d->floatingHealthbar.Get() == self.Get())
            d->floatingHealthbar = nullptr;
        // Needs attachedParent to find the event, so it comes before the reference is cleared.
        self->Detach();
        self->attachedParent = nullptr;
        self->OnLifetimeEnds.Raise();
        self->gameObject()->SetActive(false);
    };
    // With nothing to fade, the release happens immediately.
    if (!group) {
        finish();
        return;
    }
    hideTween = UiTweenUtil::FadeGroup(*group, 0.0f, FADE_DURATION).SetEase(Engine::Ease::InSine).OnComplete(finish);
}

void FloatingHealthbar::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("canvasGroup", canvasGroup);
    f("healthbar", healthbar);
    f("healthbarGhost", healthbarGhost);
    f("lifetime", lifetime);
}

} // namespace Framework
