/*
 * Scrolls a content rectangle inside a view by changing the content's anchored position.
 * UpdateBounds measures both boxes in the view's local space, CalculateOffset tells how far the
 * content must move to close a gap at an edge, and SetContentAnchoredPosition applies the move and
 * raises the event. Offsets come from the stored boxes, so UpdateBounds has to run first. The drag
 * and wheel handlers place the content directly, while LateUpdate adds coasting and spring-back
 * and measures the drag speed that coasting starts from.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/Fields.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Null when there is no viewport and this object's transform is not a RectTransform, so callers
// check the result.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return AsRect(transform());
}

// The content's world corners are brought into the view's space, so a scaled content is measured
// in view units. Without content both boxes are equal, which gives no offset and no scroll range.
void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!view) return;
    Rect vr = view->rect();
    viewBounds = {vr.min(), vr.max()};
    if (!c) {
        contentBounds = viewBounds;
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& w : corners) {
        Vector3 l = view->InverseTransformPoint(w);
        lo = glm::min(lo, Vector2{l.x, l.y});
        hi = glm::max(hi, Vector2{l.x, l.y});
    }
    // Content smaller than the view stays put at its pivot side instead of floating.
    Vector2 size = hi - lo, viewSize = viewBounds.size();
    Vector2 pivot = c->pivot();
    // Pads a small content box to the view size. With a view 100 high, content 60 high and pivot y
    // 1, the excess of 40 goes below the content, so its top is held against the view's top.
    for (int a = 0; a < 2; ++a) {
        float excess = viewSize[a] - size[a];
        if (excess > 0) {
            lo[a] -= excess * pivot[a];
            hi[a] += excess * (1 - pivot[a]);
        }
    }
    contentBounds = {lo, hi};
}

// Returns the correction to add after moving the content by delta. With the view spanning 0 to 100
// and the moved content 10 to 210, the left gap gives an offset of -10. A disabled axis gets 0.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 lo = contentBounds.min + delta, hi = contentBounds.max + delta;
    if (horizontal) {
        if (lo.x > viewBounds.min.x)
            offset.x = viewBounds.min.x - lo.x;
        else if (hi.x < viewBounds.max.x)
            offset.x = viewBounds.max.x - hi.x;
    }
    if (vertical) {
        if (hi.y < viewBounds.max.y)
            offset.y = viewBounds.max.y - hi.y;
        else if (lo.y > viewBounds.min.y)
            offset.y = viewBounds.min.y - lo.y;
    }
    return offset;
}

// The handlers, LateUpdate and SetNormalizedPosition all move the content through here, so a
// disabled axis keeps its position and listeners hear only of real changes.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
        onValueChanged.Raise(normalizedPosition());
    }
}

Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out{0, 0};
    for (int a = 0; a < 2; ++a) {
        // With the view at 0 to 100 and the content at -50 to 250, the range is 200 and the result
        // 0.25. A range near zero would make the division meaningless, so it yields 0 or 1
        // instead.
        float range = contentBounds.size()[a] - viewBounds.size()[a];
        out[a] = range > 0.001f ? (viewBounds.min[a] - contentBounds.min[a]) / range
                                : (viewBounds.min[a] > contentBounds.min[a] ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& v) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float range = contentBounds.size()[a] - viewBounds.size()[a];
        // Inverse of normalizedPosition: 0.25 of a range of 200 wants the content's lower edge at
        // -50, and the position shifts by the difference from where that edge is now.
        float want = viewBounds.min[a] - std::clamp(v[a], 0.0f, 1.0f) * range;
        pos[a] += want - contentBounds.min[a];
    }
    SetContentAnchoredPosition(pos);
    currentVelocity = {0, 0};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == InputButton::Left) currentVelocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    pointerStart = {0, 0};
    if (RectTransform* view = ViewRect())
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), pointerStart);
    contentStart = content->anchoredPosition();
    dragging = true;
}

// The velocity is kept, so LateUpdate can coast on from the release. The enabled state is not
// tested, so a drag also ends on a disabled component.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == InputButton::Left) dragging = false;
}

namespace {
// Resistance past an edge: the result grows ever more slowly and stays below viewSize. A stretch
// of 100 in a view of 100 gives about 35.5, with the sign of the stretch.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
} // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging || e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    RectTransform* view = ViewRect();
    Vector2 local;
    if (!view ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    // Measured from the start of the drag rather than from the last event, so errors don't add up.
    Vector2 position = contentStart + (local - pointerStart);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content exactly on the edge. Elastic then lets part of the overshoot back in: 100
    // past the edge shows as about 35.5.
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] = position[a] - RubberDelta(offset[a], viewBounds.size()[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1; // wheel up shows what is above
    // With one axis enabled, the stronger wheel direction drives it, so an ordinary vertical wheel
    // also scrolls a horizontal list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    // The wheel moves exactly; an elastic edge springs back from there.
    currentVelocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    World* w = world();
    if (!c || !w) return;
    float dt = w->time.unscaledDeltaTime;
    UpdateBounds();
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging && (offset != Vector2{0, 0} || currentVelocity != Vector2{0, 0}) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // Past an elastic edge the spring replaces coasting on that axis. SmoothDamp updates
            // speed, which must be stored for the next frame.
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = currentVelocity[a];
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                currentVelocity[a] = speed;
            } else if (inertia) {
                // The power of dt makes the decay independent of frame rate: at 0.135, two steps
                // of half a second each keep about 0.367, together 0.135.
                currentVelocity[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(currentVelocity[a]) < 1) currentVelocity[a] = 0;
                position[a] += currentVelocity[a] * dt;
            } else {
                currentVelocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // Blends towards the measured speed so that one uneven frame doesn't decide the release
    // velocity. The weight is capped at 1 to avoid overshooting on long frames, and hasPrev skips
    // the first frame, which has no earlier position.
    if (dragging && inertia && dt > 0 && hasPrev) {
        Vector2 v = (c->anchoredPosition() - prevPosition) / dt;
        currentVelocity = currentVelocity + (v - currentVelocity) * std::min(1.0f, dt * 10);
    }
    prevPosition = c->anchoredPosition();
    hasPrev = true;
}

void ScrollRect::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("content", content);
    f("viewport", viewport);
    f("horizontal", horizontal);
    f("vertical", vertical);
    f("movementType", movementType);
    f("elasticity", elasticity);
    f("inertia", inertia);
    f("decelerationRate", decelerationRate);
    f("scrollSensitivity", scrollSensitivity);
}

} // namespace Engine
