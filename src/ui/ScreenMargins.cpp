/*
 * Keeps panels on the screen and off reserved parts of it, working in canvas units with the origin
 * in the canvas's middle and y upwards. PlaceOver clamps a panel to the margins through Apply,
 * while KeepWorldWidgetInside moves a world-space widget by the shift that ShiftInside computes
 * from its projected corners. PlaceClearOf goes further: it projects the avoided objects with
 * CanvasRectOf, keeps the last offset while that still works, and otherwise searches with
 * FindClearSpot. The state carried between its calls lives in the caller's ClearPlacement, so each
 * followed panel needs its own.
 */
#include "ui/ScreenMargins.h"

#include "app/Helper.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Framework {

namespace {

constexpr float SEARCH_STEP = 8.0f;               // canvas units between tried places
constexpr float SCALE_STEPS[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
constexpr float BELOW_COST = 1.35f;               // places under the followed point count farther
constexpr int LOG_EVERY_FRAMES = 15;              // a followed panel's log line, at most

// Position is where the pivot sits, and the result starts at the lower left corner. At (100, 50)
// with size (200, 100), pivot (0.5, 0) and scale 0.5 the rectangle is (50, 50, 100, 50).
Engine::Rect RectAt(Engine::Vector2 position, Engine::Vector2 size, Engine::Vector2 pivot, float scale) {
    Engine::Vector2 s = size * scale;
    return {position.x - pivot.x * s.x, position.y - pivot.y * s.y, s.x, s.y};
}

// The comparisons are strict, so rectangles exactly `gap` apart do not overlap. The corner
// rectangles in PlaceClearOf rely on this.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    // Slack for rounding: a panel placed flush with the edge must still count as inside on the
    // next call.
    const float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

bool Clear(const Engine::Rect& r, std::span<const Engine::Rect> avoided, float gap) {
    return std::none_of(avoided.begin(), avoided.end(), [&](const Engine::Rect& a) { return Overlap(r, a, gap); });
}

} // namespace

void ScreenMargins::Fields(Engine::FieldVisitor& f) {
    f("keepOnScreen", keepOnScreen);
    f("screenMarginTop", top);
    f("screenMarginBottom", bottom);
    f("screenMarginSide", side);
    f("screenCornerTop", cornerTop);
    f("screenCornerLeft", cornerLeft);
    f("screenCornerRight", cornerRight);
    f("screenCentreTop", centreTop);
    f("screenCentreWidth", centreWidth);
    f("keepClear", keepClear);
    f("clearGap", clearGap);
    f("minClearScale", minClearScale);
}

// Returns the nearest pivot position that keeps the scaled panel within the margins. With a canvas
// 1920 high, a top margin of 100, a panel 200 high and a pivot of 0.5, the highest y is 960 - 100
// - 100 = 760. The x scale serves both axes, so the panel must be scaled uniformly.
Engine::Vector2 ScreenMargins::Apply(const Engine::RectTransform& canvas, const Engine::RectTransform& rect,
                                     Engine::Vector2 position) const {
    if (!keepOnScreen) return position;
    Engine::Vector2 half = canvas.rect().size() * 0.5f;
    Engine::Vector2 size = rect.sizeDelta() * rect.localScale().x, pivot = rect.pivot();
    float highest = half.y - top - (1 - pivot.y) * size.y;
    float lowest = -half.y + bottom + pivot.y * size.y;
    // A panel taller than the room keeps its top edge at the margin, and a wider one its left
    // edge. The test also matters because std::clamp is undefined when the low bound exceeds the
    // high one.
    position.y = highest < lowest ? highest : std::clamp(position.y, lowest, highest);
    float leftmost = -half.x + side + pivot.x * size.x;
    float rightmost = half.x - side - (1 - pivot.x) * size.x;
    position.x = rightmost < leftmost ? leftmost : std::clamp(position.x, leftmost, rightmost);
    return position;
}

void ScreenMargins::PlaceOver(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                              const Engine::Vector3& worldPosition) const {
    rect.SetAnchoredPosition(Apply(canvas, rect, Helper::ConvertWorldPositionToCanvasPosition(&canvas, worldPosition)));
}

// Scans a grid at each scale and returns the cheapest clear place of the first scale that has one,
// even if a smaller panel would fit nearer. On failure it returns false and leaves spot unchanged.
bool ScreenMargins::FindClearSpot(const Engine::Rect& area, Engine::Vector2 size, Engine::Vector2 pivot,
                                  Engine::Vector2 anchor, std::span<const Engine::Rect> avoided, float gap,
                                  float minScale, Spot& spot) {
    for (float scale : SCALE_STEPS) {
        if (scale < minScale - 1e-4f) break;
        Engine::Vector2 s = size * scale;
        if (s.x > area.width || s.y > area.height) continue;
        // Pivot positions that keep the panel inside the area.
        float x0 = area.x + pivot.x * s.x, x1 = area.x + area.width - (1 - pivot.x) * s.x;
        float y0 = area.y + pivot.y * s.y, y1 = area.y + area.height - (1 - pivot.y) * s.y;
        float best = std::numeric_limits<float>::max();
        auto tryAt = [&](float x, float y) {
            // The loops run one step past the far edge and the clamp pulls that step back, so the
            // edge itself is tried: from 0 to 20 the places are 0, 8, 16 and 20.
            Engine::Vector2 p{std::clamp(x, x0, x1), std::clamp(y, y0, y1)};
            Engine::Rect r = RectAt(p, size, pivot, scale);
            if (!Clear(r, avoided, gap)) return;
            Engine::Vector2 d = r.center() - anchor;
            // A centre 100 units below the anchor costs 135, so it loses to one 120 units above.
            float cost = std::sqrt(d.x * d.x + d.y * d.y) * (d.y < 0 ? BELOW_COST : 1.0f);
            if (cost < best) {
                best = cost;
                spot = {p, scale};
            }
        };
        for (float y = y0; y <= y1 + SEARCH_STEP; y += SEARCH_STEP)
            for (float x = x0; x <= x1 + SEARCH_STEP; x += SEARCH_STEP) tryAt(x, y);
        if (best < std::numeric_limits<float>::max()) return true;
    }
    return false;
}

// Returns how far to move r: first into the margins, then off the top corners, then below the
// centre block. Each later step works on the rectangle as already shifted.
Engine::Vector2 ScreenMargins::ShiftInside(const Engine::Rect& r, Engine::Vector2 half) const {
    Engine::Rect area{-half.x + side, -half.y + bottom, 2 * half.x - 2 * side, 2 * half.y - top - bottom};
    Engine::Vector2 shift{0};
    auto axis = [](float lo, float size, float areaLo, float areaSize) {
        // Too large or sticking out low: align with the low edge. Otherwise the result is zero or
        // negative: in an area 0..100, a size of 20 at 90 gives -10.
        if (size > areaSize || lo < areaLo) return areaLo - lo;
        return std::min(0.0f, areaLo + areaSize - (lo + size));
    };
    shift.x = axis(r.x, r.width, area.x, area.width);
    shift.y = axis(r.y, r.height, area.y, area.height);
    // Off the badge and pause corners: down under a corner or sideways out of it, the shorter.
    float cornerBottom = half.y - std::max(cornerTop, top);
    // Negative when the top edge reaches into the corners' height, and then exactly the move that
    // brings it under them; zero means that no corner can be hit.
    float below = std::min(0.0f, cornerBottom - (r.y + shift.y + r.height));
    float left = r.x + shift.x, right = left + r.width;
    float sideways = 0.0f;
    bool hit = false;
    if (below < 0 && cornerLeft > 0 && left < -half.x + cornerLeft) {
        sideways = -half.x + cornerLeft - left;
        hit = true;
    }
    if (below < 0 && cornerRight > 0 && right > half.x - cornerRight) {
        sideways = hit ? 0.0f : half.x - cornerRight - right; // in both corners: only down helps
        hit = true;
    }
    if (hit) {
        if (sideways != 0.0f && std::abs(sideways) < std::abs(below))
            shift.x += sideways;
        else
            shift.y += below;
    }
    // Off the centre block: down under it (its sides are the corners or the screen's edges).
    float centreBottom = half.y - std::max(centreTop, top);
    if (centreTop > top && centreWidth > 0 && r.y + shift.y + r.height > centreBottom &&
        r.x + shift.x < centreWidth * 0.5f && r.x + shift.x + r.width > -centreWidth * 0.5f)
        shift.y += centreBottom - (r.y + shift.y + r.height);
    return shift;
}

void ScreenMargins::KeepWorldWidgetInside(const Engine::RectTransform& canvas, Engine::RectTransform& widget,
                                          const Engine::Vector3& worldPosition) const {
    // Placed at the wanted point before measuring, so the corners do not include the shift from an
    // earlier call.
    widget.SetPosition(worldPosition);
    Engine::World* world = canvas.world();
    Engine::Camera* camera = world ? Engine::Camera::Main(*world) : nullptr;
    if (!camera || !keepOnScreen) return;
    Engine::Rect c = canvas.rect();
    Engine::Vector3 corners[4];
    widget.GetWorldCorners(corners);
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Engine::Vector3& corner : corners) {
        Engine::Vector3 v = camera->WorldToViewportPoint(corner);
        // A corner at or behind the camera has no usable projection, so the widget stays at
        // worldPosition.
        if (v.z <= 0) return;
        minX = std::min(minX, v.x * c.width), maxX = std::max(maxX, v.x * c.width);
        minY = std::min(minY, v.y * c.height), maxY = std::max(maxY, v.y * c.height);
    }
    Engine::Vector2 half = c.size() * 0.5f;
    Engine::Vector2 shift = ShiftInside({minX - half.x, minY - half.y, maxX - minX, maxY - minY}, half);
    if (shift.x == 0.0f && shift.y == 0.0f) return;
    Engine::Vector3 v = camera->WorldToViewportPoint(worldPosition);
    // The shift is turned back into viewport units, 54 on a canvas 1080 wide being 0.05, and v.z
    // is kept so that the widget stays at its depth.
    widget.SetPosition(camera->ViewportToWorldPoint({v.x + shift.x / c.width, v.y + shift.y / c.height, v.z}));
}

// Bounds the enabled renderers of the object and its children in canvas units. Returns false,
// leaving out untouched, without a main camera or when no corner lies in front of it.
bool ScreenMargins::CanvasRectOf(const Engine::RectTransform& canvas, const Engine::GameObject& object,
                                 Engine::Rect& out) {
    Engine::World* world = canvas.world();
    Engine::Camera* camera = world ? Engine::Camera::Main(*world) : nullptr;
    if (!camera) return false;
    Engine::Rect c = canvas.rect();
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (Engine::Renderer* renderer : object.GetComponentsInChildren<Engine::Renderer>()) {
        if (!renderer->enabled()) continue;
        Engine::Bounds b = renderer->bounds();
        Engine::Vector3 lo = b.min(), hi = b.max();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the counter choose low or high per axis: 5 is binary 101, so high
            // x, low y and high z.
            Engine::Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            Engine::Vector3 v = camera->WorldToViewportPoint(p);
            if (v.z <= 0) continue; // behind the camera
            float x = v.x * c.width - c.width * 0.5f, y = v.y * c.height - c.height * 0.5f;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (minX > maxX) return false;
    out = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

void ScreenMargins::PlaceClearOf(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                                 const Engine::Vector3& worldPosition,
                                 std::span<const Engine::GameObject* const> avoided, ClearPlacement& placement,
                                 const std::string& name) const {
    if (!keepClear) {
        PlaceOver(canvas, rect, worldPosition);
        return;
    }
    Engine::Vector2 anchor = Helper::ConvertWorldPositionToCanvasPosition(&canvas, worldPosition);
    std::vector<Engine::Rect> blocked;
    bool followedBlocks = false; // the first avoided object (the building) gave the first rectangle
    for (const Engine::GameObject* object : avoided) {
        Engine::Rect r;
        if (object && CanvasRectOf(canvas, *object, r)) {
            // True only if the first rectangle belongs to the first avoided object. If that one is
            // null or not visible, index 0 belongs to another object and must not be dropped by
            // the second search.
            followedBlocks = followedBlocks || (blocked.empty() && object == avoided.front());
            blocked.push_back(r);
        }
    }
    Engine::Vector2 half = canvas.rect().size() * 0.5f;
    Engine::Rect area{-half.x + side, -half.y + bottom, 2 * half.x - 2 * side, 2 * half.y - top - bottom};
    // The corners as blocked rectangles drawn in by the gap, so that the panel may touch them.
    std::vector<Engine::Rect> corners;
    if (cornerTop > top) {
        // With cornerTop 200, top 50 and clearGap 10 the height is 140, reaching 190 below the
        // canvas's top edge; Overlap adds the gap, and the panel may come up to exactly 200.
        float h = cornerTop - top - clearGap;
        if (cornerLeft > clearGap) corners.push_back({-half.x, half.y - top - h, cornerLeft - clearGap, h});
        if (cornerRight > clearGap)
            corners.push_back({half.x - cornerRight + clearGap, half.y - top - h, cornerRight - clearGap, h});
    }
    if (centreTop > top && centreWidth > 2 * clearGap) {
        float h = centreTop - top - clearGap;
        corners.push_back({-centreWidth * 0.5f + clearGap, half.y - top - h, centreWidth - 2 * clearGap, h});
    }
    Engine::Vector2 size = rect.sizeDelta(), pivot = rect.pivot();
    if (placement.placed) {
        Engine::Vector2 p = anchor + placement.offset;
        Engine::Rect r = RectAt(p, size, pivot, placement.scale);
        // The old offset survives until an object comes nearer than half the gap, though it was
        // chosen with the full gap. This slack stops the panel from jumping at every small
        // movement. The corners need the full gap, since their rectangles were drawn in by it.
        if (Inside(r, area) && Clear(r, blocked, clearGap * 0.5f) && Clear(r, corners, clearGap)) {
            rect.SetAnchoredPosition(p);
            LogPlace(canvas, r, blocked, placement, name, nullptr);
            return;
        }
    }
    std::vector<Engine::Rect> all = blocked;
    all.insert(all.end(), corners.begin(), corners.end());
    Spot spot;
    bool found = FindClearSpot(area, size, pivot, anchor, all, clearGap, minClearScale, spot);
    if (!found && followedBlocks) {
        // No room clear of everything (a big building filling the screen): over part of the
        // building rather than over the HUD or the player.
        std::vector<Engine::Rect> others(all.begin() + 1, all.end());
        found = FindClearSpot(area, size, pivot, anchor, others, clearGap, minClearScale, spot);
    }
    if (!found) {
        // No clear room at all (a tiny window): the smallest panel, kept on the screen.
        spot.scale = minClearScale;
        // Must come before Apply, which reads the panel's local scale to work out its size.
        rect.SetLocalScale({spot.scale, spot.scale, 1});
        spot.position = Apply(canvas, rect, anchor);
    }
    rect.SetLocalScale({spot.scale, spot.scale, 1});
    rect.SetAnchoredPosition(spot.position);
    const char* how = placement.placed ? "moved" : "placed";
    placement.placed = true;
    // Stored relative to the anchor, so the next call can move the panel along with its point.
    placement.offset = spot.position - anchor;
    placement.scale = spot.scale;
    LogPlace(canvas, RectAt(spot.position, size, pivot, spot.scale), blocked, placement, name, how);
}

// A null how means that the panel merely followed: this is logged only when at least 15 calls have
// passed since the last line and it has moved 1.5 pixels or more on an axis. Other calls are
// logged at once.
void ScreenMargins::LogPlace(const Engine::RectTransform& canvas, const Engine::Rect& panel,
                             std::span<const Engine::Rect> blocked, ClearPlacement& placement,
                             const std::string& name, const char* how) const {
    // Screen pixels from the top-left, for QA and the whole-game tests.
    Engine::World* world = canvas.world();
    Engine::Vector2 half = canvas.rect().size() * 0.5f;
    // One factor serves both axes: a screen 2400 high over a canvas of 1920 gives 1.25.
    float toPixels = world && canvas.rect().height > 0 ? world->screen.height / canvas.rect().height : 1.0f;
    auto corner = [&](const Engine::Rect& r) {
        return Engine::Vector2{(r.x + half.x) * toPixels, (half.y - r.y - r.height) * toPixels};
    };
    Engine::Vector2 at = corner(panel);
    ++placement.framesSinceLog;
    if (how == nullptr) {
        Engine::Vector2 d = at - placement.logged;
        if (placement.framesSinceLog < LOG_EVERY_FRAMES || (std::abs(d.x) < 1.5f && std::abs(d.y) < 1.5f)) return;
        how = "followed";
    }
    placement.logged = at;
    placement.framesSinceLog = 0;
    auto pixels = [&](const Engine::Rect& r) {
        Engine::Vector2 c = corner(r);
        return Engine::Format("{0},{1},{2},{3}", std::lround(c.x), std::lround(c.y), std::lround(r.width * toPixels),
                              std::lround(r.height * toPixels));
    };
    std::string line =
        Engine::Format("Panel {0} {1} at {2} scale {3}", name, how, pixels(panel), Engine::Format("{0:F2}", placement.scale));
    for (const Engine::Rect& r : blocked) line += " clear of " + pixels(r);
    Engine::Log::Info(line);
}

} // namespace Framework
