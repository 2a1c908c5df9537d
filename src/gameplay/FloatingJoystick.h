// The on-screen joystick: a touch anywhere in its rectangle puts the stick there, dragging moves
// the knob up to movementRange UI units from where the finger went down, and Direction (length
// 0..1) follows the knob. Releasing hides the stick and zeroes Direction.
//
// Layout: this object's rectangle is the touch area (pivot at its centre); `handle` is the knob
// inside the stick holder (its parent), whose anchors sit at the area's centre.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/EventData.h"

namespace Engine {
class Image;
class RectTransform;
} // namespace Engine

namespace Framework {

class FloatingJoystick : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IDragHandler,
                         public Engine::IPointerUpHandler {
public:
    float movementRange = 50.0f; // largest knob travel, local UI units
    Engine::Ref<Engine::RectTransform> handle;
    Engine::Ref<Engine::RectTransform> directionIndicator; // arrow turned along the drag

    Engine::Vector2 Direction() const { return direction; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    // A pointer-up without event data (the input reader's reset).
    void Release();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    bool LocalPoint(const Engine::PointerEventData& eventData, Engine::Vector2& out) const;
    void Prepare();

    Engine::Vector2 direction{0.0f};
    Engine::Vector2 startPos{0.0f};
    Engine::Vector2 pointerDownPos{0.0f};
    Engine::Ref<Engine::RectTransform> inputRect;
    Engine::Ref<Engine::RectTransform> stickHolder;
    Engine::Ref<Engine::Image> arrowImage;
    bool prepared = false;
};

} // namespace Framework
