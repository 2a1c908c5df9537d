#include "ui/FloatingDialog.h"

#include "app/Helper.h"
#include "camp/BuildingBehaviour.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

void FloatingDialog::OnInit() {
    rectTransform = Engine::AsRect(transform());
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
}

void FloatingDialog::SetTarget(BuildingBehaviour* building) { target = building; }

void FloatingDialog::LateUpdate() {
    BuildingBehaviour* building = target.Get();
    Engine::RectTransform* rect = rectTransform.Get();
    if (!building || !rect || !canvasRectTransform) return;
    rect->SetAnchoredPosition(
        Helper::ConvertWorldPositionToCanvasPosition(canvasRectTransform.Get(), building->transform()->position()));
}

} // namespace Framework
