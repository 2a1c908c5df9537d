// The two press animations of buttons: the rectangle shrinks by scaleFactor on press and grows
// back on release, on real time (buttons work while the game is paused).
//   DefaultButtonAnimation  plays the click sound at the release; dims to 0.6 opacity while
//                           not interactable
//   UIButtonAnimation       silent; swaps the image's sprite while not interactable
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "ui/IButtonAnimation.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Framework {

class ScaleButtonAnimation : public Engine::Component, public IButtonAnimation {
public:
    float scaleDownDuration = 0.06f; // seconds
    float scaleUpDuration = 0.06f;   // seconds
    float scaleFactor = 0.9f;

    void Init() override;
    void PressAnimation(Engine::Action callback) override;
    void ReleaseAnimation(Engine::Action callback) override;
    void SetInteractable(bool interactable) override;

    Engine::Vector3 OriginalScale() const { return originalScale; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    virtual void ReleaseStarted() {}
    virtual void InteractableChanged(bool interactable) {}

    Engine::Vector3 originalScale{1.0f};
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;

private:
    void ScaleTo(Engine::Vector3 scale, float duration, Engine::Action callback);
};

class DefaultButtonAnimation : public ScaleButtonAnimation {
protected:
    void ReleaseStarted() override;
    void InteractableChanged(bool interactable) override;
};

class UIButtonAnimation : public ScaleButtonAnimation {
public:
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void InteractableChanged(bool interactable) override;

private:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Sprite> defaultSprite;
    Engine::Ref<Engine::Sprite> nonInteractableSprite;
};

} // namespace Framework
