// Slider: a value between minValue and maxValue shown by a fill rectangle (its anchors
// follow the value) and a handle, and set by pressing and dragging along the handle's area.
// Game controls derive from it (an on/off switch is a slider with two positions), so the
// pointer handlers are virtual.
#pragma once

#include "platform/core/Fields.h"

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class Slider : public Component,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return currentValue; }
    void SetValue(float v); // raises onValueChanged when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Interactable here and in every canvas group above.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Moves the fill and handle to the current value (setters do it already).
    void UpdateVisuals();
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override { UpdateVisuals(); }
    // Sets the value from a pointer position over the handle's (or fill's) area.
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
    float ClampValue(float v) const;
    void Set(float v, bool notify);

private:
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    RectTransform* DragArea() const;

    float currentValue = 0;
    Vector2 offset{0}; // where on the handle the press landed, so the handle doesn't jump
};

inline EnumNames EnumNamesOf(Slider::Direction) {
    static const char* n[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return {n, 4};
}

} // namespace Engine
