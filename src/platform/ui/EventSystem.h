// EventSystem: turns the mouse and the touches of the Input module into pointer events on
// the UI, once a frame in FramePhase::BeforeUpdate (after Start, before Update), so handlers
// run before the frame's Update.
//
// Each pointer (the mouse is pointer -1, each finger its fingerId) raycasts the canvases
// (UiSystem::Raycast: the top-most raycast target under it); the hit object gets the
// events, bubbling up to the nearest ancestor that handles each one, as the engine's
// ExecuteEvents does. Enter and exit go to every object between the old and the new target
// and their common ancestor. A press that moves past the drag threshold begins a drag on
// the nearest drag handler; once dragging, the press can no longer end in a click, and a
// release away from the pressed object gives no click either. Real touches take over from
// the mouse while any finger is down (a window backend's mouse events made from touches do
// not press twice).
//
// It also tells the scripted input where UI objects are on screen (IScreenPointLocator).
#pragma once

#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventData.h"

#include <memory>
#include <vector>

namespace Engine {

class Input;

class EventSystem final : public WorldModule, public IScreenPointLocator {
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;
    static EventSystem& Of(World& world) { return world.Module<EventSystem>(); }

    int pixelDragThreshold = 10; // screen pixels a press must move before it becomes a drag
    bool enabled = true;

    // Whether the pointer (-1 the mouse, else a fingerId) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* object) { selected = object; }
    // The state of a pointer, null when it is not down or known.
    const PointerEventData* GetPointerData(int pointerId) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);

    // One update of every pointer (the frame runs it; tests may too).
    void Process();
    bool ScreenPointOf(const GameObject& object, Vector2& screenPoint) const override;
    void OnPhase(FramePhase phase) override;

private:
    struct Pointer {
        PointerEventData data;
        bool active = false;
        bool seen = false; // position valid (no delta on the first frame)
    };
    Pointer& GetPointer(int id);
    void Raycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void ProcessScroll(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void ReleaseAll(Pointer& p);
    bool ShouldStartDrag(const PointerEventData& data) const;

    World& world;
    Input& input;
    std::vector<std::unique_ptr<Pointer>> pointers;
    Ref<GameObject> selected;
};

} // namespace Engine
