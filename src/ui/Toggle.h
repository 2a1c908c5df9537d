// Toggle: an on/off switch built on the engine slider. A click slides the knob to the other end
// (on real time, so it works while paused) and, when it arrives, flips the state and raises
// OnValueChanged; clicks during the slide are ignored. Pressing or dragging does not move it.
#pragma once

#include "platform/core/Event.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"

namespace Framework {

class Toggle : public Engine::Slider, public Engine::IPointerClickHandler {
public:
    bool Toggled() const { return toggled; }
    bool Animating() const { return toggleTween.IsActive(); }
    // Sets the state and the knob at once, without OnValueChanged.
    void SetState(bool on);

    Engine::Event<bool> OnValueChanged;

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnPointerDown(Engine::PointerEventData& eventData) override {}
    void OnDrag(Engine::PointerEventData& eventData) override {}
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override {}

    // The click itself (also for code and tests).
    void Click();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    float toggleDuration = 0.2f; // seconds
    Engine::Ease toggleTweenEase = Engine::Ease::InOutQuad;
    Engine::Tween toggleTween;
    bool toggled = false;
};

} // namespace Framework
