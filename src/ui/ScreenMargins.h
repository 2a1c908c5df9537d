// Keeps a rectangle that follows something in the world inside the screen, less margins for
// the HUD strip, the pause button and the banner, so a building near the screen's edge never
// pushes its panel under them or off the screen. Off unless keepOnScreen is set in content.
#pragma once

#include "platform/core/Math.h"

namespace Engine {
class FieldVisitor;
class RectTransform;
} // namespace Engine

namespace Framework {

struct ScreenMargins {
    bool keepOnScreen = false;
    float top = 0;    // canvas units kept free at the top
    float bottom = 0; // at the bottom
    float side = 0;   // on the left and right

    // Reads the members as "keepOnScreen", "screenMarginTop", "screenMarginBottom" and
    // "screenMarginSide" of the owning component.
    void Fields(Engine::FieldVisitor& f);
    // `position` (relative to the canvas centre) moved so that `rect`, placed there by its pivot,
    // stays inside `canvas`; when it cannot fit, its top and left edges win.
    Engine::Vector2 Apply(const Engine::RectTransform& canvas, const Engine::RectTransform& rect,
                          Engine::Vector2 position) const;
    // Places `rect` (a child of `canvas`) over `worldPosition` as the main camera sees it,
    // held inside the screen when keepOnScreen is set.
    void PlaceOver(const Engine::RectTransform& canvas, Engine::RectTransform& rect,
                   const Engine::Vector3& worldPosition) const;
};

} // namespace Framework
