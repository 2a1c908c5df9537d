/*
 * Keeps a number within limits and shows it through the anchors of a fill and a handle rectangle.
 * Pointer positions become a fraction of the drag area in UpdateDrag, then a value in
 * SetNormalizedValue, and end in Set, which clamps, redraws and raises the event. OnPointerDown
 * stores the grip offset that later drags subtract, so it has to come before them.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The limits may be given in either order; std::clamp itself needs them sorted.
float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // An unchanged value still refreshes the visuals, since the limits or direction may have
    // changed, but raises no event.
    if (v == currentValue) {
        UpdateVisuals();
        return;
    }
    currentValue = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(currentValue);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero.
    if (minValue == maxValue) return 0;
    return std::clamp((currentValue - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}
void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f)); }

bool Slider::IsInteractable() const { return interactable && CanvasGroup::InteractableInHierarchy(gameObject()); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // A reversed slider fills from the far end: at 0.25 the fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        if (reversed()) {
            lo[a] = 1 - n;
            hi[a] = 1;
        } else {
            lo[a] = 0;
            hi[a] = n;
        }
        // SetAnchors syncs the rectangle and its children, so it is skipped when nothing moved.
        if (lo != fill->anchorMin() || hi != fill->anchorMax()) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        float at = reversed() ? 1 - n : n;
        lo[a] = hi[a] = at;
        if (lo != handle->anchorMin() || hi != handle->anchorMax()) handle->SetAnchors(lo, hi);
    }
}

// The parent is used because anchors are fractions of the parent's rectangle, so a pointer
// fraction there is directly an anchor value.
RectTransform* Slider::DragArea() const {
    if (RectTransform* h = handleRect.Get(); h && AsRect(h->parent())) return AsRect(h->parent());
    if (RectTransform* f = fillRect.Get(); f && AsRect(f->parent())) return AsRect(f->parent());
    return AsRect(transform());
}

void Slider::UpdateDrag(const PointerEventData& e, const Camera* camera) {
    RectTransform* area = DragArea();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, camera, local)) return;
    Rect r = area->rect();
    int a = axis();
    float extent = r.size()[a];
    if (extent <= 0) return;
    // With an area from -100 to 100, a pointer at 50 and no grip offset give 0.75, or 0.25 when
    // reversed.
    float n = std::clamp((local[a] - offset[a] - r.min()[a]) / extent, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    // Cleared on each accepted press, or a grip from an earlier one would shift this one. Pressing
    // the handle leaves the value alone until the pointer is dragged.
    offset = {0, 0};
    RectTransform* handle = handleRect.Get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(*handle, e.position, e.enterEventCamera())) {
        // Pressed on the handle: keep the grip point instead of jumping the handle's centre there.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, e.position, e.pressEventCamera(), local))
            offset = local - handle->rect().center();
    } else {
        UpdateDrag(e, e.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("direction", direction);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("interactable", interactable);
    float v = currentValue;
    f("value", v);
    // Written directly, so loading raises no event; OnEnable brings the visuals up to date.
    if (f.IsLoading()) currentValue = ClampValue(v);
}

} // namespace Engine
