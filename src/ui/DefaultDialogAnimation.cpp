/*
 * Fades a dialog's canvas group in or out and reports the end through a callback. Opening and
 * closing share Fade and differ only in direction, duration and delay. Init looks up the group
 * beforehand; without one, each step calls back immediately, so the dialog still opens and closes.
 */
#include "ui/DefaultDialogAnimation.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

void DefaultDialogAnimation::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("closeDuration", closeDuration);
    f("openDuration", openDuration);
    f("openDelay", openDelay);
    f("closeDelay", closeDelay);
}

void DefaultDialogAnimation::Init() {
    canvasGroup = GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup)
        Engine::Log::Error(
            "DefaultDialogAnimation on " + GetName() + " has no CanvasGroup on its object; it won't fade", this);
}

void DefaultDialogAnimation::OpenAnimation(Engine::Action callback) {
    Fade(0.0f, 1.0f, openDuration, openDelay, std::move(callback));
}

void DefaultDialogAnimation::CloseAnimation(Engine::Action callback) {
    Fade(1.0f, 0.0f, closeDuration, closeDelay, std::move(callback));
}

void DefaultDialogAnimation::Fade(float from, float to, float duration, float delay, Engine::Action callback) {
    Engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        // Without a group there is nothing to fade: the step completes at once.
        if (callback) callback();
        return;
    }
    // Set directly, not by the tween, so the start value also holds during the delay: with an
    // openDelay of 0.5 the dialog stays at alpha 0 for half a second before fading in.
    group->SetAlpha(from);
    // Has to precede the new fade, which would otherwise be stopped along with the old one.
    Engine::KillTweens(group, false);
    UiTweenUtil::FadeGroup(*group, to, duration)
        .SetDelay(delay)
        .SetEase(Engine::Ease::InSine)
        .SetUpdate(true)
        .OnComplete([callback = std::move(callback)] {
            if (callback) callback();
        });
}

} // namespace Framework
