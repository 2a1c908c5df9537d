// The health bar over a damaged object (a pooled world-space widget of the world dialog). It
// shows the health fraction on two fills (the ghost trails the main one by its own settings),
// stays while the object keeps being hit and fades out after `lifetime` seconds without a
// health change; when it has faded it lets go of the object and frees itself.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace Engine {
class CanvasGroup;
}

namespace Framework {

class Destructable;
class ProgressBar;

class FloatingHealthbar : public Engine::Component, public IPoolable {
public:
    static constexpr float FADE_DURATION = 0.2f; // seconds

    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<ProgressBar> healthbar;
    Engine::Ref<ProgressBar> healthbarGhost;
    float lifetime = 2.0f; // seconds without a health change before the fade

    Engine::Event<> OnLifetimeEnds;

    void Setup(Destructable* destructable, bool followTarget);
    // Full opacity, a new lifetime, then both fills animated to the new fraction.
    void UpdateHealth();
    void RefreshLifetime();
    void UpdatePosition();
    // Fades out; when faded, lets go of the object and frees the bar.
    void EndLifetime();

    Destructable* AttachedParent() const { return attachedParent.Get(); }
    float LifetimeLeft() const { return lifetimeTimer; }
    bool Fading() const { return hideTween.IsActive(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Fraction() const;
    void Detach();

    Engine::Ref<Destructable> attachedParent;
    bool followParent = false;
    float lifetimeTimer = 0.0f;
    Engine::Tween hideTween;
    Engine::EventHandle healthHandle = 0;
};

// Turns a floating widget to face the same way as the gameplay camera.
void FaceCamera(Engine::Transform& widget);

} // namespace Framework
