#include "ui/ScreenMargins.h"

#include "app/Helper.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Framework {

void ScreenMargins::Fields(Engine::FieldVisitor& f) {
    f("keepOnScreen", keepOnScreen);
    f("screenMarginTop", top);
    f("screenMarginBottom", bottom);
    f("screenMarginSide", side);
}

Engine::Vector2 ScreenMargins::Apply(const Engine::RectTransform& canvas, const Engine::RectTransform& rect,
                                     Engine::Vector2 position) const {
    if (!keepOnScreen) return position;
    Engine::Vector2 half = canvas.rect().size() * 0.5f;
    Engine::Vector2 size = rect.sizeDelta(), pivot = rect.pivot();
    float highest = half.y - top - (1 - pivot.y) * size.y;
    float lowest = -half.y + bottom + pivot.y * size.y;
    position.y = highest < lowest ? highest : std::clamp(position.y, lowest, highest);
    float leftmost = -half.x + side + pivot.x * size.x;
    float rightmost = half.x - side - (1 - pivot.x) * size.x;
    position.x = rightmost < leftmost ? leftmost : std::clamp(position.x, leftmost, rightmost);
    return position;
}

void ScreenMargins::PlaceOver(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                              const Engine::Vector3& worldPosition) const {
    rect.SetAnchoredPosition(Apply(canvas, rect, Helper::ConvertWorldPositionToCanvasPosition(&canvas, worldPosition)));
}

} // namespace Framework
