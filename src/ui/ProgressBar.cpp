/*
 * Turns a value in 0..1 into the fill rectangle's horizontal anchor. SetValue and SetDirectValue
 * both pass Accept first, which filters and clamps; then a running tween is stopped, the anchor is
 * animated or set, and OnProgressChange is raised. Listeners therefore hear of a new value before
 * an animated fill has reached it.
 */
#include "ui/ProgressBar.h"

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

#include <cmath>

namespace Framework {

void ProgressBar::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("fillDuration", fillDuration);
    f("ease", ease);
    f("delay", delay);
    f("reverse", reverse);
    f.Required("fill", fill);
}

bool ProgressBar::Accept(float& v) {
    // The comparison is with the last accepted value, so small steps add up: from 0.5, steps of
    // 0.0004 are ignored twice and the third, 0.0012 away, is taken.
    if (initialValueChange && std::fabs(value - v) <= CHANGE_THRESHOLD) return false;
    initialValueChange = true;
    value = Engine::Mathf::Clamp01(v);
    return true;
}

float ProgressBar::Anchor() const {
    const Engine::RectTransform* rect = fill.Get();
    if (!rect) return 0.0f;
    return reverse ? rect->anchorMin().x : rect->anchorMax().x;
}

void ProgressBar::SetAnchor(float a) {
    Engine::RectTransform* rect = fill.Get();
    if (!rect) return;
    if (reverse)
        rect->SetAnchorMin({a, rect->anchorMin().y});
    else
        rect->SetAnchorMax({a, rect->anchorMax().y});
}

void ProgressBar::SetValue(float v) {
    if (!Accept(v)) return;
    Engine::RectTransform* rect = fill.Get();
    // The old tween is stopped where it is, so the new one starts from the anchor now shown and
    // the two do not compete for it.
    if (rect) Engine::KillTweens(rect, false);
    // Reversed, the minimum anchor moves left as the value grows: a value of 0.25 gives 0.75.
    float target = reverse ? 1.0f - value : value;
    if (rect && world()) {
        Engine::Ref<ProgressBar> self(this);
        Engine::Tween tween = Engine::Tween::To([self] { return self ? self->Anchor() : 0.0f; },
                                                [self](float a) {
                                                    if (self) self->SetAnchor(a);
                                                },
                                                target, fillDuration)
                                  .SetDelay(delay)
                                  .SetTarget(rect);
        UiTweenUtil::EaseWith(tween, ease);
    } else {
        // Not running in a world (a template, a tool): nothing would play the tween.
        SetAnchor(target);
    }
    OnProgressChange.Raise(value, false);
}

void ProgressBar::SetDirectValue(float v) {
    if (!Accept(v)) return;
    if (Engine::RectTransform* rect = fill.Get()) Engine::KillTweens(rect, false);
    SetAnchor(reverse ? 1.0f - value : value);
    OnProgressChange.Raise(value, true);
}

} // namespace Framework
