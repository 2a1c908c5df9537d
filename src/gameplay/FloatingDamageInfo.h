// The damage number over a hit object (a pooled world-space widget of the world dialog): it
// pops up just clear above the object's health bar, rises 1.2 units, grows, fades and frees
// itself after 0.6 s.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {

class Destructable;

class FloatingDamageInfo : public Engine::Component, public IPoolable {
public:
    static constexpr float DURATION = 0.6f; // seconds until it is freed
    static constexpr float RISE = 1.2f;     // units
    static constexpr float SPREAD = 0.6f;   // random sideways offset, ±units
    static constexpr float PEAK_SCALE = 1.2f;

    // Empty space between the top of the health bar and the bottom of the number at its largest.
    float gapAboveBar = 0.08f; // world units

    Engine::Ref<Engine::Text> damageText;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

    // Starts over `hitObject`'s health bar, lifted by the bar's half height, the gap and the
    // number's own half height at its peak, so it never covers the bar while it grows and rises.
    void Setup(int amount, Destructable* hitObject);
    // Scale 0.3 → 1.2 (first half) → 0.6 while fading out (second half), rising all along.
    void Animate(float duration);

    void Fields(Engine::FieldVisitor& f) override;

private:
    unsigned shows = 0; // a recycled widget ignores the end of its previous show
};

} // namespace Framework
