/*
 * Turns a press and drag into a direction vector no longer than 1. A press shows the stick under
 * the pointer and stores that point, a drag measures the offset from it, and a release hides the
 * stick and zeroes the direction. Each entry point calls Prepare first, because the knob may be
 * assigned after Awake.
 */
#include "gameplay/FloatingJoystick.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Framework {

void FloatingJoystick::Awake() { Prepare(); }

// Runs at creation, or at first use when the knob was set later.
void FloatingJoystick::Prepare() {
    // Without a knob the flag stays false, so a later call tries again.
    if (prepared || !handle) return;
    prepared = true;
    inputRect = Engine::AsRect(transform());
    if (Engine::RectTransform* knob = handle.Get()) {
        stickHolder = Engine::AsRect(knob->parent());
        // The knob's resting place, which drags are added to and Release returns to.
        startPos = knob->anchoredPosition();
    }
    if (Engine::RectTransform* holder = stickHolder.Get()) holder->gameObject()->SetActive(false);
    if (Engine::RectTransform* arrow = directionIndicator.Get()) arrowImage = arrow->GetComponent<Engine::Image>();
}

bool FloatingJoystick::LocalPoint(const Engine::PointerEventData& eventData, Engine::Vector2& out) const {
    Engine::RectTransform* area = inputRect.Get();
    return area && Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                                    eventData.pressEventCamera(), out);
}

void FloatingJoystick::OnPointerDown(Engine::PointerEventData& eventData) {
    Prepare();
    Engine::RectTransform* holder = stickHolder.Get();
    if (holder) holder->gameObject()->SetActive(true);
    // If the point cannot be converted, the stick is shown where it last stood.
    if (!LocalPoint(eventData, pointerDownPos)) return;
    if (holder) holder->SetAnchoredPosition(pointerDownPos);
}

void FloatingJoystick::OnDrag(Engine::PointerEventData& eventData) {
    Prepare();
    Engine::Vector2 point;
    if (!LocalPoint(eventData, point)) return;
    Engine::Vector2 delta = point - pointerDownPos;
    float lengthSq = delta.x * delta.x + delta.y * delta.y;
    // Comparing squares saves the root for short drags. With a range of 100, a drag of (300, 400)
    // has length 500 and is cut to (60, 80), which gives the direction (0.6, 0.8).
    if (lengthSq > movementRange * movementRange) delta *= movementRange / std::sqrt(lengthSq);
    if (Engine::RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(startPos + delta);
    // A range of zero would divide by zero, so it gives no direction.
    direction = movementRange > 0.0f ? delta / movementRange : Engine::Vector2(0.0f);
    // Taking x before y measures the angle from straight up, and the minus sign makes it
    // clockwise: a drag to the right, (1, 0), gives -90 degrees, which turns an arrow drawn
    // pointing up to the right.
    if (Engine::RectTransform* arrow = directionIndicator.Get())
        arrow->SetLocalEulerAngles({0, 0, -std::atan2(direction.x, direction.y) * Engine::Mathf::Rad2Deg});
    // The arrow's opacity grows with the drag: (0.3, 0.4) gives 0.7, and sums above 1 are capped.
    if (Engine::Image* image = arrowImage.Get())
        image->SetColor({1, 1, 1, std::min(std::fabs(direction.x) + std::fabs(direction.y), 1.0f)});
}

void FloatingJoystick::OnPointerUp(Engine::PointerEventData&) { Release(); }

// Needs no pointer event, so other code can also use it to drop the current input.
void FloatingJoystick::Release() {
    Prepare();
    if (Engine::RectTransform* holder = stickHolder.Get()) holder->gameObject()->SetActive(false);
    if (Engine::RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(startPos);
    direction = Engine::Vector2(0.0f);
}

void FloatingJoystick::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("movementRange", movementRange);
    f.Required("handle", handle);
    f("directionIndicator", directionIndicator);
}

} // namespace Framework
