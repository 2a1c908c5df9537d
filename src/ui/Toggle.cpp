/*
 * Turns a click into a tween of the slider's normalized value, with toggled changing only once the
 * tween completes. Until then Toggled() reports the old state, and the active tween makes Click
 * ignore further calls.
 */
#include "ui/Toggle.h"

#include "platform/core/Fields.h"

namespace Framework {

void Toggle::Fields(Engine::FieldVisitor& f) {
    Engine::Slider::Fields(f);
    f("toggleDuration", toggleDuration);
    f("toggleTweenEase", toggleTweenEase);
    f("toggled", toggled);
}

void Toggle::SetState(bool on) {
    toggled = on;
    SetNormalizedValue(on ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(Engine::PointerEventData&) {
    if (!IsInteractable()) return;
    Click();
}

void Toggle::Click() {
    if (toggleTween.IsActive()) return;
    // The callbacks hold this reference and test it, since the toggle may be destroyed before they
    // run.
    Engine::Ref<Toggle> self(this);
    toggleTween = Engine::Tween::Value(normalizedValue(), toggled ? 0.0f : 1.0f, toggleDuration,
                                       [self](float v) {
                                           if (self) self->SetNormalizedValue(v);
                                       })
                      .SetEase(toggleTweenEase)
                      .SetUpdate(true)
                      .SetTarget(this)
                      .OnComplete([self] {
                          if (!self) return;
                          self->toggled = !self->toggled;
                          self->SetNormalizedValue(self->toggled ? 1.0f : 0.0f);
                          // The state, knob and tween are all settled before the event is raised,
                          // so a listener reads the new state and may start another click.
                          self->toggleTween.Reset();
                          self->OnValueChanged.Raise(self->toggled);
                      });
}

void Toggle::OnDestroy() { toggleTween.Kill(false); }

} // namespace Framework
