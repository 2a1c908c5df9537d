/*
 * Checks which object receives a pointer event and in what order the handlers hear it. Probe
 * components write "Name.Event" entries to the fixture's journal, and a test compares the joined
 * text after each gesture, so a missing, extra or reordered event fails it. Mouse gestures take
 * effect by the time Press, MoveTo or Release returns, while touches and scripted taps are worked
 * off by the frames that follow. The cases cover stacking order, bubbling, drag thresholds, canvas
 * groups, masks, several fingers, world-space canvases and input scripts.
 */
#include "UiTestSupport.h"

#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/ui/Mask.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Down, up and click only: no drag handling, so a moved press stays a press.
class PressProbe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // Not owned, and read by each handler without a null check, so it must be set before the first
    // event arrives. Presses does that right after adding the component.
    EngineTest::Journal* journal = nullptr;
    void OnPointerDown(PointerEventData&) override { journal->Add(GetName() + ".Down"); }
    void OnPointerUp(PointerEventData&) override { journal->Add(GetName() + ".Up"); }
    void OnPointerClick(PointerEventData&) override { journal->Add(GetName() + ".Click"); }
};

struct Events : UiFixture {
    PressProbe* Presses(Component* on) {
        auto* p = on->gameObject()->AddComponent<PressProbe>();
        p->journal = &journal;
        return p;
    }
    // Reading also empties the journal, so an expectation covers only what happened since the
    // previous call. A bare call throws away events a test does not care about.
    std::string Take() {
        std::string s = journal.Joined();
        journal.lines.clear();
        return s;
    }
};

TEST_F(Events, TheTopMostTargetWins) {
    // A spans x 50 to 150 and B spans 80 to 180, so both lie under 140 but only A lies under 60.
    Image* a = MakeImage(canvasRect, "A", {100, 100}, {100, 100});
    Image* b = MakeImage(canvasRect, "B", {130, 100}, {100, 100}); // later sibling: in front
    Presses(a);
    Presses(b);
    Frame();
    Press({140, 100});
    Release({140, 100});
    EXPECT_EQ(Take(), "B.Down B.Up B.Click");
    Press({60, 100});
    Release({60, 100});
    EXPECT_EQ(Take(), "A.Down A.Up A.Click") << "where only A is";

    Canvas* top = MakeCanvas("Top", 5);
    Image* c = MakeImage(top->rectTransform(), "C", {140, 100}, {20, 20});
    Presses(c);
    Press({140, 100});
    Release({140, 100});
    EXPECT_EQ(Take(), "C.Down C.Up C.Click") << "a higher sorting order is in front of later siblings";
    // The new order applies from the next press: C still covers the point, but its whole canvas
    // now ranks behind the fixture's.
    top->sortingOrder = -1;
    Press({140, 100});
    Release({140, 100});
    EXPECT_EQ(Take(), "B.Down B.Up B.Click");
}

TEST_F(Events, EventsBubbleToTheNearestHandlerAndEnterGoesUpTheChain) {
    RectTransform* button = MakeRect(canvasRect, "Button", {200, 200}, {120, 60});
    Probe(button);
    // Child positions count from the parent's bottom left corner, so (60, 30) is the middle of the
    // 120 × 60 button and both rects coincide.
    RectTransform* inner = MakeRect(button, "Inner", {60, 30}, {120, 60});
    inner->gameObject()->AddComponent<Image>();
    // The label is drawn on top but is not a raycast target, so the hit falls to Inner, which has
    // no handler and passes the event up to Button.
    MakeRect(inner, "Label", {60, 30}, {50, 20})->gameObject()->AddComponent<Image>()->raycastTarget = false;
    Frame();
    MoveTo({200, 200});
    EXPECT_EQ(Take(), "Button.Enter") << "the leaf has no handler; its ancestor still hears the enter";
    Press({200, 200});
    Release({200, 200});
    EXPECT_EQ(Take(), "Button.Down Button.Up Button.Click");
    // Pointer -1 is the mouse; fingers are numbered from 0.
    const PointerEventData* d = events->GetPointerData(-1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pointerCurrentRaycast.gameObject.Get(), inner->gameObject()) << "the raycast skips the label";
    EXPECT_TRUE(events->IsPointerOverGameObject());
    MoveTo({400, 400});
    EXPECT_EQ(Take(), "Button.Exit");
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(Events, EnterAndExitStopAtTheCommonAncestor) {
    RectTransform* row = MakeRect(canvasRect, "Row", {200, 200}, {200, 100});
    Probe(row);
    // A fills the left half of the row, x 100 to 200, and B the right half, x 200 to 300, so the
    // pointer crosses from one to the other without leaving the row.
    Probe(MakeImage(row, "A", {50, 50}, {100, 100}));
    Probe(MakeImage(row, "B", {150, 50}, {100, 100}));
    Frame();
    MoveTo({150, 200});
    // Enter is reported from the innermost object outwards, and exit below follows the same order.
    EXPECT_EQ(Take(), "A.Enter Row.Enter");
    MoveTo({250, 200});
    EXPECT_EQ(Take(), "A.Exit B.Enter") << "moving between siblings leaves the row entered";
    MoveTo({250, 400});
    EXPECT_EQ(Take(), "B.Exit Row.Exit");
}

TEST_F(Events, ClicksNeedPressAndReleaseOnTheSameObjectWithoutADrag) {
    Image* a = MakeImage(canvasRect, "A", {100, 300}, {100, 100});
    Image* b = MakeImage(canvasRect, "B", {300, 300}, {100, 100});
    // A and B get the probe without drag handlers. D gets the full one, because the threshold
    // cases need to hear the drag events.
    Presses(a);
    Presses(b);
    Image* d = MakeImage(canvasRect, "D", {100, 600}, {100, 100});
    Probe(d);
    Frame();

    Press({100, 300});
    MoveTo({300, 300});
    Release({300, 300});
    // The release goes to the object that was pressed, even though the pointer is over B by then.
    // B hears nothing, as it never had the press.
    EXPECT_EQ(Take(), "A.Down A.Up") << "press, move off, release: no click";

    Press({100, 300});
    MoveTo({105, 300});
    Release({105, 300});
    EXPECT_EQ(Take(), "A.Down A.Up A.Click") << "a move under the drag threshold still clicks";

    Press({100, 600});
    Take();
    MoveTo({108, 600});
    EXPECT_EQ(Take(), "") << "8 px is below the 10 px threshold";
    MoveTo({115, 600});
    MoveTo({120, 600});
    Release({120, 600});
    // The move to 115 passes the threshold and yields both BeginDrag and the first Drag; the move
    // to 120 yields the second. On release Up comes before EndDrag.
    EXPECT_EQ(Take(), "D.BeginDrag D.Drag D.Drag D.Up D.EndDrag")
        << "a drag cancels the click even when released on the object";

    // With the threshold at 30, the same 20 px move that was a drag a moment ago stays a click.
    // The pointer is still over D, so no new Enter appears.
    events->pixelDragThreshold = 30;
    Press({100, 600});
    MoveTo({120, 600});
    Release({120, 600});
    EXPECT_EQ(Take(), "D.Down D.Up D.Click");
}

TEST_F(Events, CanvasGroupsThatDontBlockLetPointersThrough) {
    Image* under = MakeImage(canvasRect, "Under", {200, 200}, {100, 100});
    // The overlay is a later sibling and spans 50 to 350, so it covers all of Under.
    RectTransform* overlay = MakeRect(canvasRect, "Overlay", {200, 200}, {300, 300});
    Image* over = overlay->gameObject()->AddComponent<Image>();
    over->color = {0, 0, 0, 0}; // invisible, still a target
    Presses(under);
    Presses(over);
    Frame();
    Press({200, 200});
    Release({200, 200});
    EXPECT_EQ(Take(), "Overlay.Down Overlay.Up Overlay.Click") << "a transparent image still catches pointers";

    CanvasGroup* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    // The flag covers everything below the group, so the overlay's image drops out of the raycast
    // and the press reaches Under.
    group->blocksRaycasts = false;
    Press({200, 200});
    Release({200, 200});
    EXPECT_EQ(Take(), "Under.Down Under.Up Under.Click");

    // A child group that ignores its parents blocks again.
    RectTransform* panel = MakeRect(overlay, "Panel", {150, 150}, {50, 50});
    panel->gameObject()->AddComponent<Image>();
    // Without this flag the panel would inherit the overlay's blocksRaycasts = false and the press
    // would again end at Under.
    panel->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    Presses(panel->gameObject()->GetComponent<Image>());
    Press({200, 200});
    Release({200, 200});
    EXPECT_EQ(Take(), "Panel.Down Panel.Up Panel.Click");
}

TEST_F(Events, MasksKeepPointersOffClippedChildren) {
    RectTransform* viewport = MakeRect(canvasRect, "Viewport", {200, 200}, {100, 100});
    viewport->gameObject()->AddComponent<RectMask2D>();
    // The item runs from y 150 to 350 while the viewport ends at 250, so 230 is inside both and
    // 280 only inside the item.
    Image* item = MakeImage(viewport, "Item", {50, 100}, {100, 200}); // pokes out at the top
    Presses(item);
    Frame();
    Press({200, 230});
    Release({200, 230});
    EXPECT_EQ(Take(), "Item.Down Item.Up Item.Click");
    Press({200, 280});
    Release({200, 280});
    EXPECT_EQ(Take(), "") << "outside the viewport the item is clipped away";
}

TEST_F(Events, EachFingerIsItsOwnPointer) {
    Image* a = MakeImage(canvasRect, "A", {100, 100}, {100, 100});
    Image* b = MakeImage(canvasRect, "B", {300, 100}, {100, 100});
    Presses(a);
    Presses(b);
    Frame();
    // The platform's ids 11 and 12 become pointers 0 and 1 in the order the fingers touch down;
    // queries use the pointer number.
    Finger(PlatformEvent::Type::TouchDown, 11, {100, 100});
    Finger(PlatformEvent::Type::TouchDown, 12, {300, 100});
    Frame();
    EXPECT_EQ(Take(), "A.Down B.Down");
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    EXPECT_FALSE(events->IsPointerOverGameObject(-1)) << "no mouse";
    Finger(PlatformEvent::Type::TouchUp, 12, {300, 100});
    Frame();
    EXPECT_EQ(Take(), "B.Up B.Click");
    EXPECT_FALSE(events->IsPointerOverGameObject(1)) << "a lifted finger is over nothing";
    // Finger 11 keeps its own press on A although the other finger has been lifted, so its release
    // over B is a plain Up with no click.
    Finger(PlatformEvent::Type::TouchMove, 11, {300, 100});
    Frame();
    Finger(PlatformEvent::Type::TouchUp, 11, {300, 100});
    Frame();
    EXPECT_EQ(Take(), "A.Up") << "finger 0 went down on A and up on B";
}

TEST_F(Events, WorldSpaceCanvasesAreHitByTheCameraRay) {
    GameObject* camGo = world->CreateGameObject("Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>();
    // The camera stands 10 units in front of the canvas, so the ray through (270, 480) meets the
    // origin, where the canvas is centred.
    camGo->transform->SetPosition({0, 0, -10});

    Canvas* worldCanvas = MakeCanvas("WorldCanvas", 0);
    worldCanvas->renderMode = RenderMode::WorldSpace;
    RectTransform* wr = worldCanvas->rectTransform();
    wr->SetSizeDelta({400, 200});
    wr->SetLocalScale({0.01f, 0.01f, 0.01f}); // 4 × 2 world units around the origin
    wr->SetPosition({0, 0, 0});
    auto* bar = worldCanvas->gameObject()->AddComponent<Image>();
    Presses(bar);
    Frame();
    Press({270, 480});
    Release({270, 480});
    EXPECT_EQ(Take(), "WorldCanvas.Down WorldCanvas.Up WorldCanvas.Click");
    // The press remembers the camera whose ray found the target.
    EXPECT_EQ(events->GetPointerData(-1)->pressEventCamera(), camGo->GetComponent<Camera>());
    Press({20, 480});
    Release({20, 480});
    EXPECT_EQ(Take(), "") << "beside the canvas";

    Presses(MakeImage(canvasRect, "Hud", {270, 480}, {50, 50}));
    Press({270, 480});
    Release({270, 480});
    EXPECT_EQ(Take(), "Hud.Down Hud.Up Hud.Click") << "overlay canvases are in front of the world";
}

TEST_F(Events, ScriptedTapsClickUiObjectsByPath) {
    // Script paths start at the root object's name, so the canvas must carry the name used below.
    canvas->gameObject()->SetName("UIRoot");
    RectTransform* dialog = MakeRect(canvasRect, "PauseDialog", {270, 480}, {300, 300});
    // The button covers y 350 to 430 inside the dialog, which leaves the screen centre at y 480 on
    // the dialog alone. The last tap relies on that.
    Image* button = MakeImage(dialog, "ResumeButton", {150, 60}, {200, 80});
    auto* probe = button->gameObject()->AddComponent<ClickProbe>();
    Image* hidden = MakeImage(dialog, "Hidden", {150, 200}, {50, 50});
    hidden->gameObject()->SetActive(false);

    auto script = InputScript::Parse(R"([
        {"frame": 2, "action": "tap", "path": "UIRoot/PauseDialog/ResumeButton"},
        {"frame": 4, "action": "tap", "path": "UIRoot/PauseDialog/Nothing"},
        {"frame": 4, "action": "tap", "path": "UIRoot/PauseDialog/Hidden"},
        {"frame": 6, "action": "tap", "nx": 0.5, "ny": 0.5}
    ])",
                                     "taps.json");
    // Must come before the script is dereferenced and moved into the player.
    ASSERT_TRUE(script);
    input->SetSource(std::make_unique<InputScriptPlayer>(std::move(*script)));
    LogCapture log;
    // Script frames count from 0, so the third frame runs frame 2 and presses; the release, and
    // with it the click, follows in the fourth.
    Frames(3);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->clicks, 0) << "released in the next frame";
    Frame();
    EXPECT_EQ(probe->clicks, 1);
    Frames(2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "taps.json:3: action 2 (tap): no object at path \"UIRoot/PauseDialog/Nothing\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"UIRoot/PauseDialog/Hidden\" is not active"));
    // Both failing taps of frame 4 are reported, one error each, and playback goes on to frame 6.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Frames(3);
    EXPECT_EQ(probe->clicks, 1) << "the centre of the screen is the dialog, not the button";
}

} // namespace
