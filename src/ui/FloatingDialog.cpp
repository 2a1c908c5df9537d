#include "ui/FloatingDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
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

void FloatingDialog::SetTarget(Engine::Component* followed) {
    target = followed;
    placement.Reset();
}

void FloatingDialog::SetKeptClear(Engine::Component* other) {
    keptClear = other;
    placement.Reset();
}

void FloatingDialog::LateUpdate() {
    Engine::Component* followed = target.Get();
    Engine::RectTransform* rect = rectTransform.Get();
    if (!followed || !rect || !canvasRectTransform) return;
    Engine::Component* other = keptClear.Get();
    const Engine::GameObject* avoided[] = {followed->gameObject(), other ? other->gameObject() : nullptr};
    screenMargins.PlaceClearOf(*canvasRectTransform, *rect, followed->transform()->position(), avoided, placement,
                               GetName());
}

} // namespace Framework
