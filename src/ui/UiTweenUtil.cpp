/*
 * Builds an alpha tween whose callbacks check that the group still exists, and finds a component's
 * canvas by walking up its parents.
 */
#include "ui/UiTweenUtil.h"

#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Framework::UiTweenUtil {

Engine::Tween FadeGroup(Engine::CanvasGroup& group, float to, float duration) {
    // The callbacks outlive this call, so they hold a Ref and test it each time; with the group
    // gone the getter gives 0.
    Engine::Ref<Engine::CanvasGroup> g(&group);
    return Engine::Tween::To([g] { return g ? g->alpha() : 0.0f; },
                             [g](float a) {
                                 if (g) g->SetAlpha(a);
                             },
                             to, duration)
        .SetTarget(&group);
}

Engine::RectTransform* EnclosingCanvasRect(const Engine::Component& component) {
    for (Engine::Transform* t = component.transform(); t; t = t->parent())
        if (Engine::Canvas* canvas = t->gameObject()->GetComponent<Engine::Canvas>()) return canvas->rectTransform();
    return nullptr;
}

} // namespace Framework::UiTweenUtil
