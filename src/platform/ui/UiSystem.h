// UiSystem: the world module behind the canvases. Once a frame, in FramePhase::AfterLateUpdate
// (after every Update, LateUpdate and tween, before the renderer drains the queue in
// FramePhase::Render), it lays out every active canvas and appends its quads to the world's
// UiDrawQueue; in FramePhase::FrameDone it clears what the renderer left (headless runs have
// none), so the queue always holds exactly one frame.
//
// Canvases are walked in hierarchy order (later siblings draw on top), carrying the canvas
// groups' alpha and the masks' clipping down the tree. The walk reuses its buffers, and
// graphics rebuild their quads only when they change, so a steady frame allocates nothing.
// Raycasts walk the same way (see EventSystem, which this module creates with itself; the
// first enabled canvas creates this module).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/EventData.h"

#include <memory>
#include <vector>

namespace Engine {

class Canvas;
class GameObject;
class Texture2D;
class UiDrawQueue;

class UiSystem final : public WorldModule {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    static UiSystem& Of(World& world) { return world.Module<UiSystem>(); }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    int canvasCount() const { return static_cast<int>(canvases.size()); }

    // Fits root canvases to the screen and runs rect sync and layout groups of every active
    // canvas (the draw pass does this too).
    void UpdateLayout();
    // Layout, then the quads of every active canvas appended to `queue`.
    void BuildDrawList(UiDrawQueue& queue);
    // The top-most raycast target under a screen point; false when there is none.
    bool Raycast(const Vector2& screenPoint, RaycastResult& result);
    // Every raycast target under the point, top-most first.
    void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& results);

    // Plain white texture for quads without one.
    const Texture2D* WhiteTexture() const { return white.get(); }

    struct Stats {
        int canvases = 0, graphics = 0, quads = 0;
    };
    const Stats& lastStats() const { return stats; }
    bool drawEnabled = true; // false: layout still runs, nothing is queued

    void OnPhase(FramePhase phase) override;

private:
    struct WalkItem {
        GameObject* object;
        float alpha;
        bool blocks;
        bool clipped;
        bool laidOut;
        Rect clip;
    };
    template <class Visit> void Walk(Canvas& canvas, bool layout, Visit&& visit);
    void SortCanvases();
    Rect ScreenRect(const class RectTransform& rt, const Camera* camera) const;

    World& world;
    std::vector<Ref<Canvas>> canvases;
    std::vector<Canvas*> order; // root canvases in drawing order, rebuilt each pass
    std::vector<WalkItem> stack;
    std::vector<RaycastResult> hits;
    std::unique_ptr<Texture2D> white;
    Stats stats;
};

} // namespace Engine
