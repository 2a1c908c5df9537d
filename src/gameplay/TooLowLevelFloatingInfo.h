// The notice over an object the weapon is too weak for: "You need level N", shown 1.2 s, faded
// out in 0.15 s; then it lets go of the object (which may show a new one) and frees itself.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {

class Destructable;

class TooLowLevelFloatingInfo : public Engine::Component, public IPoolable {
public:
    static constexpr float SHOW_TIME = 1.2f; // seconds at full opacity
    static constexpr float FADE_TIME = 0.15f;

    Engine::Ref<Engine::Text> infoText;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

    void Setup(int requiredLevel, Destructable* attachParent);

    void Fields(Engine::FieldVisitor& f) override;

private:
    void Finish(Destructable* parent);
};

} // namespace Framework
