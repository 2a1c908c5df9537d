/*
 * Turns the frame's touches and mouse state into enter, exit, press, click, drag and scroll calls
 * on UI components. In BeforeUpdate, Process refreshes each present finger's pointer record,
 * raycasts, and then runs the press, move and drag steps, which all read that raycast result. The
 * mouse takes the same path, plus scrolling, only while there are no fingers. State carried
 * between frames, such as the pressed object, the drag target and the hovered chain, lives in the
 * pointer's PointerEventData, so the order of the steps matters.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace Engine {

namespace EE = ExecuteEvents;

EventSystem::EventSystem(World& w) : world(w), input(Input::Of(w)) {
    input.SetScreenPointLocator(this);
    pointers.reserve(11);
}

EventSystem::~EventSystem() {
    // Another locator may have been set since the constructor ran; only this one's own
    // registration is removed.
    if (input.screenPointLocator() == this) input.SetScreenPointLocator(nullptr);
}

void EventSystem::OnPhase(FramePhase phase) {
    if (phase == FramePhase::BeforeUpdate && enabled) Process();
}

// Finds the record for an id or creates it. Records are held by unique_ptr, so a returned
// reference stays valid when the vector grows, and a later touch with the same id reuses its
// record, including lastPress and clickTime.
EventSystem::Pointer& EventSystem::GetPointer(int id) {
    for (auto& p : pointers)
        if (p->data.pointerId == id) return *p;
    pointers.push_back(std::make_unique<Pointer>());
    Pointer& p = *pointers.back();
    p.data.pointerId = id;
    p.data.hovered.reserve(8);
    return p;
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
    for (auto& p : pointers)
        if (p->data.pointerId == id && p->active) return &p->data;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int id) const {
    const PointerEventData* d = GetPointerData(id);
    return d && d->pointerEnter != nullptr;
}

void EventSystem::Raycast(PointerEventData& data) {
    UiSystem* ui = world.GetModule<UiSystem>();
    // A miss clears the result, so that the previous frame's hit is not used again.
    if (!ui || !ui->Raycast(data.position, data.pointerCurrentRaycast)) data.pointerCurrentRaycast.Clear();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    if (UiSystem* ui = world.GetModule<UiSystem>()) ui->RaycastAll(data.position, results);
}

// ---- per frame -----------------------------------------------------------------------------
void EventSystem::Process() {
    int fingers = input.fingerCount();
    for (int i = 0; i < fingers; ++i) {
        const Touch& t = input.GetFinger(i);
        Pointer& p = GetPointer(t.fingerId);
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerEventData& d = p.data;
        // A new touch has no previous position of its own; without this check, delta would be the
        // jump from where the finger with this id last lifted.
        d.delta = (p.seen && !pressed) ? t.position - d.position : Vector2{0, 0};
        d.position = t.position;
        d.scrollDelta = {0, 0};
        d.button = InputButton::Left;
        p.seen = true;
        p.active = true;
        Raycast(d);
        ProcessPress(d, pressed, released, true);
        // ProcessPress has already sent the exits for a lifted finger; running ProcessMove as well
        // would enter the object again.
        if (!released) {
            ProcessMove(d);
            ProcessDrag(d);
        } else {
            p.active = false;
            p.seen = false;
        }
    }
    // A finger that vanished without an up (the window lost its touches) lets go quietly.
    for (auto& p : pointers) {
        // The mouse has id -1 and is not in the finger list, so it is skipped here.
        if (p->data.pointerId < 0 || !p->active) continue;
        bool present = false;
        for (int i = 0; i < fingers; ++i)
            present = present || input.GetFinger(i).fingerId == p->data.pointerId;
        if (!present) ReleaseAll(*p);
    }

    if (!input.mousePresent() || fingers > 0) return;
    Pointer& m = GetPointer(-1);
    PointerEventData& d = m.data;
    Vector2 pos{input.mousePosition().x, input.mousePosition().y};
    d.delta = m.seen ? pos - d.position : Vector2{0, 0};
    d.position = pos;
    d.scrollDelta = input.mouseScrollDelta();
    d.button = InputButton::Left;
    m.seen = true;
    m.active = true;
    Raycast(d);
    ProcessPress(d, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), false);
    ProcessMove(d);
    ProcessDrag(d);
    ProcessScroll(d);
}

// Ends a running drag and sends the exits, but no pointer-up or click. The fields are cleared
// after OnEndDrag, so that handler still sees the drag's state.
void EventSystem::ReleaseAll(Pointer& p) {
    PointerEventData& d = p.data;
    if (d.pointerDrag && d.dragging)
        EE::Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
    HandleEnterExit(d, nullptr);
    p.active = false;
    p.seen = false;
}

// Handles the press first, then the release, so both can happen within one frame. On release the
// order is pointer-up, click, end of drag, and only then is the press state cleared, because the
// handlers may read it.
void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch) {
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {0, 0};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // A finger does not hover before it lands, so the enter events are sent here, ahead of
        // OnPointerDown. For the mouse, ProcessMove does this.
        if (touch) HandleEnterExit(d, over);
        GameObject* newPressed =
            EE::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no pointer-down handler up the hierarchy, the nearest click handler takes the
        // press, so a component that handles only clicks still gets them.
        if (!newPressed) newPressed = EE::GetEventHandler<IPointerClickHandler>(over);
        float now = world.time.unscaledTime;
        // Presses count up when they land on the same object within 0.3 s of the previous press.
        // Presses at 10.0, 10.2 and 10.6 s give counts of 1, 2 and 1.
        if (newPressed && newPressed == d.lastPress.Get() && now - d.clickTime < 0.3f)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        d.lastPress = newPressed;
        d.pointerPress = newPressed;
        d.rawPointerPress = over;
        // A press that finds no handler sets this to null.
        selected = newPressed;
        d.pointerDrag = EE::GetEventHandler<IDragHandler>(over);
        if (d.pointerDrag)
            EE::Execute<IInitializePotentialDragHandler>(
                d.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) {
        EE::Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // A click needs the object under the release to resolve to the very object that took the
        // press, so pressing one child of a button and releasing over another still clicks. If a
        // nearer object without a click handler took the press, the ancestor gets no click.
        GameObject* clickHandler = EE::GetEventHandler<IPointerClickHandler>(over);
        GameObject* pressedObject = d.pointerPress.Get();
        if (pressedObject && pressedObject == clickHandler && d.eligibleForClick)
            EE::Execute<IPointerClickHandler>(pressedObject, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.pointerDrag && d.dragging)
            EE::Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        d.dragging = false;
        d.pointerDrag = nullptr;
        if (touch) {
            HandleEnterExit(d, nullptr);
        } else if (over != d.pointerEnter.Get()) {
            HandleEnterExit(d, nullptr);
            HandleEnterExit(d, over);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& d) { HandleEnterExit(d, d.pointerCurrentRaycast.gameObject.Get()); }

bool EventSystem::ShouldStartDrag(const PointerEventData& d) const {
    if (!d.useDragThreshold) return true;
    // Compares squared lengths and so avoids a square root. With a threshold of 10, a move of (6,
    // 8) gives 100 >= 100 and starts the drag.
    Vector2 moved = d.position - d.pressPosition;
    float t = static_cast<float>(pixelDragThreshold);
    return glm::dot(moved, moved) >= t * t;
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    // A pointer held still sends no drag events, even in the middle of a drag.
    if (!d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging && ShouldStartDrag(d)) {
        // OnBeginDrag runs while dragging is still false; the flag is set before the first OnDrag,
        // which follows in the same frame.
        EE::Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        d.eligibleForClick = false; // a drag never ends in a click
    }
    if (!d.dragging) return;
    // The drag may belong to another object than the press, such as a scrolling list around a
    // button. The pressed object then gets its pointer-up now and is forgotten, so the release
    // does not send it a second one.
    if (d.pointerPress.Get() != d.pointerDrag.Get()) {
        EE::Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    EE::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::ProcessScroll(PointerEventData& d) {
    if (!d.IsScrolling()) return;
    // Goes to the nearest scroll handler at or above the object under the pointer, whatever is
    // pressed or dragged.
    EE::ExecuteHierarchy<IScrollHandler>(d.pointerCurrentRaycast.gameObject.Get(),
                                         [&](IScrollHandler& h) { h.OnScroll(d); });
}

namespace {
// Nearest object that is an ancestor of both, where an object counts as its own ancestor; null
// when either is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->ParentObject())
        for (GameObject* y = b; y; y = y->ParentObject())
            if (x == y) return x;
    return nullptr;
}
} // namespace

// Moves the hover from the entered object to target, sending events only for the parts of the two
// chains that differ. Going from C in A/B/C to D in A/D exits C and B, then enters D; A hears
// nothing. A null target exits everything.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* target) {
    GameObject* current = d.pointerEnter.Get();
    if (!target || !current) {
        // Leaf first, as the entered chain goes; then anything else still marked hovered.
        for (GameObject* g = current; g; g = g->ParentObject()) {
            auto it = std::find_if(d.hovered.begin(), d.hovered.end(),
                                   [g](const Ref<GameObject>& r) { return r.Get() == g; });
            if (it == d.hovered.end()) continue;
            d.hovered.erase(it);
            EE::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        }
        // What remains is no longer on the parent chain of current, for instance after
        // reparenting, and still gets its exit.
        for (size_t i = 0; i < d.hovered.size(); ++i)
            EE::Execute<IPointerExitHandler>(d.hovered[i].Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        d.hovered.clear();
        if (!target) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (current && current == target) return;
    GameObject* root = CommonRoot(current, target);
    if (current) {
        for (GameObject* g = current; g && g != root; g = g->ParentObject()) {
            EE::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            std::erase_if(d.hovered, [g](const Ref<GameObject>& r) { return r.Get() == g || r == nullptr; });
        }
    }
    // Set before the enter handlers run, so they already see the new object in pointerEnter.
    d.pointerEnter = target;
    for (GameObject* g = target; g && g != root; g = g->ParentObject()) {
        d.hovered.emplace_back(g);
        EE::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

// Takes the centre of the object's rectangle from local to world space and then to the screen,
// through the canvas's event camera, which is null for overlay canvases. Without a RectTransform
// or a canvas it returns false and leaves screenPoint unchanged.
bool EventSystem::ScreenPointOf(const GameObject& object, Vector2& screenPoint) const {
    RectTransform* rt = AsRect(object.transform);
    if (!rt) return false;
    Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!canvas) return false;
    rt->EnsureSynced();
    Rect r = rt->rect();
    Vector3 w = rt->TransformPoint({r.center().x, r.center().y, 0});
    screenPoint = RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), w);
    return true;
}

} // namespace Engine
