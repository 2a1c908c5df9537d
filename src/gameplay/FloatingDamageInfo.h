// The damage number over a hit object (a pooled world-space widget of the world dialog): it
// pops up beside the object, rises 1.2 units, grows, fades and frees itself after 0.6 s.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {

class FloatingDamageInfo : public Engine::Component, public IPoolable {
public:
    static constexpr float DURATION = 0.6f; // seconds until it is freed
    static constexpr float RISE = 1.2f;     // units
    static constexpr float HEIGHT = 1.8f;   // above the object's position
    static constexpr float SPREAD = 0.6f;   // random sideways offset, ±units

    Engine::Ref<Engine::Text> damageText;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

    void Setup(int amount, Engine::Transform* attachToObject);
    // Scale 0.3 → 1.2 (first half) → 0.6 while fading out (second half), rising all along.
    void Animate(float duration);

    void Fields(Engine::FieldVisitor& f) override;

private:
    unsigned shows = 0; // a recycled widget ignores the end of its previous show
};

} // namespace Framework
