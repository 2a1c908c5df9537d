#include "ui/FloatingDialog.h"

#include "app/Helper.h"
#include "camp/BuildingBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

#include <algorithm>

namespace Framework {

void FloatingDialog::OnInit() {
    rectTransform = Engine::AsRect(transform());
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
}

void FloatingDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("keepOnScreen", keepOnScreen);
    f("screenMarginTop", screenMarginTop);
    f("screenMarginBottom", screenMarginBottom);
    f("screenMarginSide", screenMarginSide);
}

void FloatingDialog::SetTarget(BuildingBehaviour* building) { target = building; }

void FloatingDialog::LateUpdate() {
    BuildingBehaviour* building = target.Get();
    Engine::RectTransform* rect = rectTransform.Get();
    if (!building || !rect || !canvasRectTransform) return;
    Engine::Vector2 position =
        Helper::ConvertWorldPositionToCanvasPosition(canvasRectTransform.Get(), building->transform()->position());
    if (keepOnScreen) {
        // Positions are relative to the canvas centre; the rectangle extends from its pivot.
        // When it cannot fit, its top (or left) edge wins.
        Engine::Vector2 half = canvasRectTransform->rect().size() * 0.5f;
        Engine::Vector2 size = rect->sizeDelta(), pivot = rect->pivot();
        float highest = half.y - screenMarginTop - (1 - pivot.y) * size.y;
        float lowest = -half.y + screenMarginBottom + pivot.y * size.y;
        position.y = highest < lowest ? highest : std::clamp(position.y, lowest, highest);
        float leftmost = -half.x + screenMarginSide + pivot.x * size.x;
        float rightmost = half.x - screenMarginSide - (1 - pivot.x) * size.x;
        position.x = rightmost < leftmost ? leftmost : std::clamp(position.x, leftmost, rightmost);
    }
    rect->SetAnchoredPosition(position);
}

} // namespace Framework
