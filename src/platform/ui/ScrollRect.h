// ScrollRect: a viewport that shows part of a larger content rectangle, moved by dragging
// (with inertia and an elastic or clamped edge) and by the mouse wheel. Runs on real time,
// so lists scroll while the game is paused. Put a RectMask2D on the viewport to clip.
// Buttons inside forward their drags here (OnBeginDrag/OnDrag/OnEndDrag are public).
#pragma once

#include "platform/core/Fields.h"

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds to settle back inside
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    float scrollSensitivity = 40.0f; // local units per wheel notch
    Event<Vector2> onValueChanged;   // normalised position

    Vector2 velocity() const { return currentVelocity; }
    void SetVelocity(const Vector2& v) { currentVelocity = v; }
    void StopMovement() { currentVelocity = {0, 0}; }
    // 0..1 on each axis: (0, 0) shows the bottom-left of the content, (0, 1) the top.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& v);
    bool isDragging() const { return dragging; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Fields(FieldVisitor& f) override;

protected:
    void LateUpdate() override;

private:
    struct Box {
        Vector2 min{0}, max{0};
        Vector2 size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);

    Box viewBounds, contentBounds;
    Vector2 pointerStart{0}, contentStart{0}, prevPosition{0}, currentVelocity{0};
    bool dragging = false;
    bool hasPrev = false;
};

inline EnumNames EnumNamesOf(ScrollRect::MovementType) {
    static const char* n[] = {"Unrestricted", "Elastic", "Clamped"};
    return {n, 3};
}

} // namespace Engine
