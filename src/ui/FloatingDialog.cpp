/*
 * OnInit caches the dialog's and the canvas's rectangles, SetTarget picks the object to follow,
 * and LateUpdate passes both rectangles and the target's current world position to screenMargins,
 * which does the placing.
 */
#include "ui/FloatingDialog.h"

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

void FloatingDialog::SetTarget(Engine::Component* followed) { target = followed; }

void FloatingDialog::LateUpdate() {
    Engine::Component* followed = target.Get();
    Engine::RectTransform* rect = rectTransform.Get();
    // With no target or either rectangle missing, the dialog stays where it was last placed.
    if (!followed || !rect || !canvasRectTransform) return;
    screenMargins.PlaceOver(*canvasRectTransform, *rect, followed->transform()->position());
}

} // namespace Framework
