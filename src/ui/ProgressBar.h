// ProgressBar: a fill rectangle whose horizontal anchor shows a value in 0..1. Value animates
// the anchor (after `delay`, over `fillDuration`, with the `ease` curve); DirectValue sets it at
// once. A change of 0.001 or less after the first assignment is ignored; the first assignment
// always applies. `reverse` fills from the right (the minimum anchor moves).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/AnimationCurve.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class ProgressBar : public Engine::Component {
public:
    static constexpr float CHANGE_THRESHOLD = 0.001f;

    float Value() const { return value; }
    void SetValue(float v);
    void SetDirectValue(float v);
    void SetFillDuration(float seconds) { fillDuration = seconds; }

    // (new value, set directly)
    Engine::Event<float, bool> OnProgressChange;

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool Accept(float& v);
    void SetAnchor(float v);
    float Anchor() const;

    float fillDuration = 0.3f; // seconds
    Engine::AnimationCurve ease;
    float delay = 0.3f; // seconds
    bool reverse = false;
    bool initialValueChange = false;
    Engine::Ref<Engine::RectTransform> fill;
    float value = 0.0f;
};

} // namespace Framework
