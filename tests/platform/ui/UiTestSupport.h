// Fixture of the UI tests: a 540×960 screen, an overlay canvas at scale 1 (canvas units are
// screen pixels), the event system, helpers to build rectangles and to drive the mouse and
// fingers, and a probe that records every pointer event it receives.
#pragma once

#include "platform/core/CoreTestSupport.h"
#include "platform/input/Input.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace UiTest {

using namespace Engine;

class EventProbe : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    EngineTest::Journal* journal = nullptr;
    void OnPointerDown(PointerEventData&) override { Log("Down"); }
    void OnPointerUp(PointerEventData&) override { Log("Up"); }
    void OnPointerClick(PointerEventData&) override { Log("Click"); }
    void OnPointerEnter(PointerEventData&) override { Log("Enter"); }
    void OnPointerExit(PointerEventData&) override { Log("Exit"); }
    void OnBeginDrag(PointerEventData&) override { Log("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Log("Drag"); }
    void OnEndDrag(PointerEventData&) override { Log("EndDrag"); }

private:
    void Log(const char* what) {
        if (journal) journal->Add(GetName() + "." + what);
    }
};

// Only pointer-down and click: enter/exit don't clutter the journal.
class ClickProbe : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    int downs = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

struct UiFixture : EngineTest::WorldFixture {
    Input* input;
    EventSystem* events;
    Canvas* canvas;
    RectTransform* canvasRect;

    UiFixture() {
        world->screen.width = 540;
        world->screen.height = 960;
        input = &Input::Of(*world);
        events = &EventSystem::Of(*world);
        canvas = MakeCanvas("Canvas", 0);
        canvasRect = canvas->rectTransform();
    }

    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* go = world->Attach(GameObject::CreateDetachedWith(name, std::make_unique<RectTransform>()));
        Canvas* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->UpdateRootRect();
        return c;
    }

    // A rectangle with point anchors at the parent's lower-left corner: for a child of the
    // canvas, `centre` is its centre in screen pixels.
    RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
        GameObject* go = CreateUiChild(parent, name);
        auto* rt = AsRect(go->transform);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    Image* MakeImage(Transform* parent, const std::string& name, Vector2 centre, Vector2 size) {
        return MakeRect(parent, name, centre, size)->gameObject()->AddComponent<Image>();
    }
    EventProbe* Probe(Component* on) {
        auto* p = on->gameObject()->AddComponent<EventProbe>();
        p->journal = &journal;
        return p;
    }

    void Frame() { Frames(1, 1.0 / 60.0); }
    void Send(PlatformEvent::Type type, Vector2 screen) {
        PlatformEvent e;
        e.type = type;
        Vector2 w = input->ScreenToWindow(screen);
        e.x = w.x;
        e.y = w.y;
        input->HandleEvent(e);
    }
    void MoveTo(Vector2 p) {
        Send(PlatformEvent::Type::MouseMove, p);
        Frame();
    }
    void Press(Vector2 p) {
        Send(PlatformEvent::Type::MouseMove, p);
        Send(PlatformEvent::Type::MouseDown, p);
        Frame();
    }
    void Release(Vector2 p) {
        Send(PlatformEvent::Type::MouseMove, p);
        Send(PlatformEvent::Type::MouseUp, p);
        Frame();
    }
    void Finger(PlatformEvent::Type type, std::int64_t id, Vector2 screen) {
        PlatformEvent e;
        e.type = type;
        e.finger = id;
        e.x = screen.x / world->screen.width;
        e.y = 1.0f - screen.y / world->screen.height;
        input->HandleEvent(e);
    }
};

} // namespace UiTest
