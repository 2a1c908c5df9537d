#include "ui/FloatingDialog.h"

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
    screenMargins.PlaceOver(*canvasRectTransform, *rect, building->transform()->position());
}

} // namespace Framework
