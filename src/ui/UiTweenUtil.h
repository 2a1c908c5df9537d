// Small helpers the UI code shares for tweens and canvases.
#pragma once

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Component;
class RectTransform;
} // namespace Engine

namespace Framework::UiTweenUtil {

// An authored curve as the tween's ease; a curve without keys (nothing authored) keeps the
// tween system's default ease rather than freezing the tween at its start.
inline Engine::Tween& EaseWith(Engine::Tween& tween, const Engine::AnimationCurve& curve) {
    if (curve.length() > 0) tween.SetEase(curve);
    return tween;
}

// A tween of the group's alpha to `to`, targeting the group (killed with it); the group may be
// destroyed while it runs.
Engine::Tween FadeGroup(Engine::CanvasGroup& group, float to, float duration);

// The rectangle of the nearest canvas at or above the component's object (active or not).
Engine::RectTransform* EnclosingCanvasRect(const Engine::Component& component);

} // namespace Framework::UiTweenUtil
