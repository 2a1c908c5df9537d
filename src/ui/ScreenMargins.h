// Keeps a rectangle that follows something in the world inside the screen, less margins for
// the HUD strip, the pause button and the banner, so a building near the screen's edge never
// pushes its panel under them or off the screen. Off unless keepOnScreen is set in content.
// With keepClear set as well, a building's panel also stays off the building itself and off
// the player standing at it: it goes beside or above them, shrunk a little when the free part
// of the screen is too small, and keeps its place while that stays clear.
#pragma once

#include "platform/core/Math.h"

#include <span>
#include <string>

namespace Engine {
class FieldVisitor;
class GameObject;
class RectTransform;
} // namespace Engine

namespace Framework {

// Where a clear-placed panel sits now, relative to its followed point (one per panel).
struct ClearPlacement {
    bool placed = false;
    Engine::Vector2 offset{0};
    float scale = 1.0f;
    // The log line's last rectangle (screen pixels) and the frames since: the line is written
    // again as the camera carries the panel along, a few times a second at most.
    Engine::Vector2 logged{0};
    int framesSinceLog = 0;
    void Reset() { placed = false; }
};

struct ScreenMargins {
    bool keepOnScreen = false;
    float top = 0;    // canvas units kept free at the top
    float bottom = 0; // at the bottom
    float side = 0;   // on the left and right
    // The weapon badge and the pause button reach lower than the strip: corners kept free too.
    float cornerTop = 0;   // canvas units from the top
    float cornerLeft = 0;  // width of the left corner
    float cornerRight = 0; // width of the right corner
    // The objective banner hangs under the strip between the corners: kept free as well.
    float centreTop = 0;   // canvas units from the top
    float centreWidth = 0; // its width, centred
    bool keepClear = false;   // stay off the objects given to PlaceClearOf
    float clearGap = 10;      // canvas units between the panel and those objects
    float minClearScale = 0.6f; // the smallest the panel is shrunk to for room

    // Reads the members as "keepOnScreen", "screenMarginTop", "screenMarginBottom",
    // "screenMarginSide", "screenCornerTop", "screenCornerLeft", "screenCornerRight", "screenCentreTop",
    // "screenCentreWidth", "keepClear",
    // "clearGap" and "minClearScale" of the owning component.
    void Fields(Engine::FieldVisitor& f);
    // `position` (relative to the canvas centre) moved so that `rect`, placed there by its pivot,
    // stays inside `canvas`; when it cannot fit, its top and left edges win.
    Engine::Vector2 Apply(const Engine::RectTransform& canvas, const Engine::RectTransform& rect,
                          Engine::Vector2 position) const;
    // Places `rect` (a child of `canvas`) over `worldPosition` as the main camera sees it,
    // held inside the screen when keepOnScreen is set.
    void PlaceOver(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                   const Engine::Vector3& worldPosition) const;
    // PlaceOver, and with keepClear also off the screen rectangles of `avoided` (null entries are
    // skipped): the last clear place is kept while it stays clear, else the nearest clear place
    // to the followed point is found (above it preferred), at full size when there is room.
    // The first of `avoided` is the followed building: when no place is clear of everything, the
    // panel may cover part of it, still off the HUD and the others.
    // `name` names the panel in the log line of each new place.
    void PlaceClearOf(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                      const Engine::Vector3& worldPosition, std::span<const Engine::GameObject* const> avoided,
                      ClearPlacement& placement, const std::string& name) const;

    // The pivot position and scale of a `size` panel (pivot `pivot`) inside `area`, clear of
    // every `avoided` rectangle by `gap`, nearest to `anchor` (places below it count a little
    // farther); the largest scale from 1 down to minScale that has room. Nothing when no clear
    // place exists even at minScale. All in one space (canvas units).
    struct Spot {
        Engine::Vector2 position{0};
        float scale = 1.0f;
    };
    static bool FindClearSpot(const Engine::Rect& area, Engine::Vector2 size, Engine::Vector2 pivot,
                              Engine::Vector2 anchor, std::span<const Engine::Rect> avoided, float gap,
                              float minScale, Spot& spot);
    // The least move (canvas units) that brings `r` (canvas units, relative to the centre of a
    // canvas of half-size `half`) inside the margins and off the corners and the centre block;
    // zero when it is there.
    Engine::Vector2 ShiftInside(const Engine::Rect& r, Engine::Vector2 half) const;
    // Moves a world-space widget that faces the camera so that, as the main camera sees it, its
    // rectangle lies inside the margins and off the corners and the centre block of the
    // screen-space `canvas`; it
    // starts from `worldPosition` (its own place near the object it belongs to) each time.
    void KeepWorldWidgetInside(const Engine::RectTransform& canvas, Engine::RectTransform& widget,
                               const Engine::Vector3& worldPosition) const;
    // The rectangle (canvas units, relative to its centre) around everything `object` and its
    // children draw, as the main camera sees it; false when nothing is drawn or in view.
    static bool CanvasRectOf(const Engine::RectTransform& canvas, const Engine::GameObject& object,
                             Engine::Rect& out);

private:
    void LogPlace(const Engine::RectTransform& canvas, const Engine::Rect& panel, std::span<const Engine::Rect> blocked,
                  ClearPlacement& placement, const std::string& name, const char* how) const;
};

} // namespace Framework
