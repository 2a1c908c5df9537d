#include "ui/UiTweenUtil.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Framework::UiTweenUtil {

Engine::RectTransform* EnclosingCanvasRect(const Engine::Component& component) {
    for (Engine::Transform* t = component.transform(); t; t = t->parent())
        if (Engine::Canvas* canvas = t->gameObject()->GetComponent<Engine::Canvas>()) return canvas->rectTransform();
    return nullptr;
}

} // namespace Framework::UiTweenUtil
