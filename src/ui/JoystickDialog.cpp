#include "ui/JoystickDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Framework {

void JoystickDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("canvasGroup", canvasGroup);
    f("touchArea", touchArea);
    f("topClearance", topClearance);
    f("bannerClearance", bannerClearance);
}

void JoystickDialog::Process(float) {
    Engine::RectTransform* area = touchArea.Get();
    Engine::World* w = world();
    if (!area || !w) return;
    Engine::AdMediationSdk* ads = w->GetModule<Engine::AdMediationSdk>();
    float bottom = ads && ads->bannerVisible() ? bannerClearance : 0.0f;
    Engine::Vector2 size{0, -(bottom + topClearance)}, at{0, (bottom - topClearance) * 0.5f};
    if (area->anchorMin() != Engine::Vector2{0, 0} || area->anchorMax() != Engine::Vector2{1, 1})
        area->SetAnchors({0, 0}, {1, 1});
    if (area->sizeDelta() != size) area->SetSizeDelta(size);
    if (area->anchoredPosition() != at) area->SetAnchoredPosition(at);
}

void JoystickDialog::Hide() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.0f);
}

void JoystickDialog::Show() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
}

} // namespace Framework
