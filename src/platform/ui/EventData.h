// Pointer events of the UI event system: the data every handler receives and the handler
// interfaces components implement. A component may implement any number of them.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace Engine {

class Camera;

// What a pointer hit: the graphic's object, with the camera of its canvas (null: overlay).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Camera> eventCamera;
    Vector2 screenPosition{0};
    Vector3 worldPosition{0};
    float distance = 0; // from the camera (0 on overlay canvases)
    int sortingOrder = 0;
    int depth = 0; // drawing order within the canvas; higher is in front
    bool isValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

enum class InputButton { Left, Right, Middle };

class PointerEventData {
public:
    int pointerId = -1; // -1 the mouse, 0.. fingers
    InputButton button = InputButton::Left;
    Vector2 position{0}; // screen pixels, origin bottom-left
    Vector2 delta{0};    // since the previous frame
    Vector2 pressPosition{0};
    Vector2 scrollDelta{0}; // wheel notches
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter; // the object the pointer is over (the hit, not a handler)
    Ref<GameObject> pointerPress; // the object that took the press (a handler)
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag; // the object that takes drags
    Ref<GameObject> lastPress;
    std::vector<Ref<GameObject>> hovered; // every object that received an enter, leaf first
    bool eligibleForClick = false;        // cleared by a drag: a drag never ends in a click
    bool dragging = false;
    bool useDragThreshold = true; // a potential-drag handler may switch it off
    int clickCount = 0;
    float clickTime = 0; // real seconds
    bool used = false;

    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
    void Use() { used = true; }
    void Reset() { used = false; }
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// Delivery of events to handlers, as the engine's ExecuteEvents does it.
namespace ExecuteEvents {

// Calls f(handler) on every active and enabled component of `object` that implements T;
// true when there was one. Handlers may change the hierarchy while it runs.
template <class T, class F> bool Execute(GameObject* object, F&& f) {
    if (!object || !IsAlive(object)) return false;
    bool handled = false;
    for (size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        T* h = dynamic_cast<T*>(c);
        if (!h || !c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
        f(*h);
        handled = true;
    }
    return handled;
}

template <class T> bool CanHandle(const GameObject* object) {
    if (!object) return false;
    for (auto& c : object->Components())
        if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroyRequested()) return true;
    return false;
}

// The object itself or its nearest ancestor that handles T (events bubble up to it).
template <class T> GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* g = object; g; g = g->ParentObject())
        if (CanHandle<T>(g)) return g;
    return nullptr;
}

// Sends the event to the handler nearest to `object`; returns that handler's object.
template <class T, class F> GameObject* ExecuteHierarchy(GameObject* object, F&& f) {
    GameObject* handler = GetEventHandler<T>(object);
    if (handler) Execute<T>(handler, f);
    return handler;
}

} // namespace ExecuteEvents
} // namespace Engine
