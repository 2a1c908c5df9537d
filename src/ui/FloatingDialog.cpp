#include "ui/FloatingDialog.h"

#include "app/Helper.h"
#include "camp/BuildingBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

void FloatingDialog::OnInit() {
    rectTransform = Engine::AsRect(transform());
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
}

void FloatingDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    screenMargins.Fields(f);
}

void FloatingDialog::SetTarget(BuildingBehaviour* building) { target = building; }

void FloatingDialog::LateUpdate() {
    BuildingBehaviour* building = target.Get();
    Engine::RectTransform* rect = rectTransform.Get();
    if (!building || !rect || !canvasRectTransform) return;
    Engine::Vector2 position =
        Helper::ConvertWorldPositionToCanvasPosition(canvasRectTransform.Get(), building->transform()->position());
    rect->SetAnchoredPosition(screenMargins.Apply(*canvasRectTransform, *rect, position));
}

} // namespace Framework
