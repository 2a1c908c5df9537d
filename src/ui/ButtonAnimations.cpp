/*
 * Animates a button's scale between its resting size and a reduced one, and changes its look when
 * it is enabled or disabled. Press and release both end in ScaleTo, which replaces the running
 * tween and calls back when the new one completes. The derived classes add sound, opacity or a
 * sprite through two hooks that the base calls. Init must come first, because it records the
 * resting scale.
 */
#include "ui/ButtonAnimations.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiSounds.h"

namespace Framework {

namespace {
constexpr float NON_INTERACTABLE_ALPHA = 0.6f;
}

void ScaleButtonAnimation::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("scaleDownDuration", scaleDownDuration);
    f("scaleUpDuration", scaleUpDuration);
    f("scaleFactor", scaleFactor);
}

void ScaleButtonAnimation::Init() {
    rectTransform = Engine::AsRect(transform());
    canvasGroup = GetComponent<Engine::CanvasGroup>();
    // Read once as the size that every release returns to, so the object must be at its resting
    // scale here.
    originalScale = transform()->localScale();
}

void ScaleButtonAnimation::ScaleTo(Engine::Vector3 scale, float duration, Engine::Action callback) {
    Engine::Transform* t = transform();
    // The running tween is stopped without completing, so a release during the press animation
    // drops the press callback.
    Engine::KillTweens(t, false);
    Engine::Tween::Scale(*t, scale, duration).SetUpdate(true).OnComplete([callback = std::move(callback)] {
        if (callback) callback();
    });
}

void ScaleButtonAnimation::PressAnimation(Engine::Action callback) {
    // Scales from the stored size, not the current one: with 1.0 and 0.9, a second press during
    // the first still aims at 0.9, not 0.81.
    ScaleTo(originalScale * scaleFactor, scaleDownDuration, std::move(callback));
}

void ScaleButtonAnimation::ReleaseAnimation(Engine::Action callback) {
    ScaleTo(originalScale, scaleUpDuration, std::move(callback));
    // Called as the release tween starts, so the hook does not wait for the button to grow back.
    ReleaseStarted();
}

void ScaleButtonAnimation::SetInteractable(bool interactable) {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->interactable = interactable;
    InteractableChanged(interactable);
}

void DefaultButtonAnimation::ReleaseStarted() { UiSounds::PlayButtonClick(); }

void DefaultButtonAnimation::InteractableChanged(bool interactable) {
    // Enabling sets full opacity outright, replacing any other alpha the group had.
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(interactable ? 1.0f : NON_INTERACTABLE_ALPHA);
}

void UIButtonAnimation::Fields(Engine::FieldVisitor& f) {
    ScaleButtonAnimation::Fields(f);
    f("image", image);
    f("defaultSprite", defaultSprite);
    f("nonInteractableSprite", nonInteractableSprite);
}

void UIButtonAnimation::InteractableChanged(bool interactable) {
    if (Engine::Image* img = image.Get())
        img->SetSprite(interactable ? defaultSprite.Get() : nonInteractableSprite.Get());
}

} // namespace Framework
