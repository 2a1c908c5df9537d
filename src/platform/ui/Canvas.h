// Canvas: the root of a UI tree. Overlay canvases lay out in screen pixels (their world
// units are pixels, origin bottom-left); camera canvases sit on a plane in front of a camera
// and fill its view; world-space canvases are ordinary objects in the world.
// CanvasScaler (on the canvas object) chooses the scale of overlay and camera canvases.
//
// Drawing order: world-space and camera canvases first (in the world, after the scene), then
// overlay canvases by increasing sortingOrder (equal orders keep their enabling order).
#pragma once

#include "platform/core/Fields.h"

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;      // camera canvases: the camera; world canvases: the event camera
    float planeDistance = 100.0f; // camera canvases: distance of the plane from the camera

    // Scale of canvas units to screen pixels (from the CanvasScaler, 1 without one).
    float scaleFactor() const { return currentScale; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const { return AsRect(transform()); }
    // Camera that turns screen points into rays for this canvas; null for overlay canvases.
    Camera* eventCamera() const;
    // Draws and hit-tests in world units with a camera (camera and world-space canvases).
    bool usesCamera() const { return eventCamera() != nullptr; }

    // Fits the canvas rectangle to the screen (overlay and camera canvases); the UI pass
    // calls it every frame, enabling the canvas calls it at once.
    void UpdateRootRect();
    // Order in which canvases were enabled; breaks ties of sortingOrder.
    std::uint64_t enableOrder() const { return enableSerial; }

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float currentScale = 1.0f;
    std::uint64_t enableSerial = 0;
};

inline EnumNames EnumNamesOf(RenderMode) {
    static const char* n[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
    return {n, 3};
}

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How ScaleWithScreenSize meets a screen of another shape: blend the width and height
    // scales by matchWidthOrHeight; Expand: the whole reference area stays on screen (the canvas
    // grows along the longer side); Shrink: the reference area fills the screen (and is cropped).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float scaleFactor = 1.0f;              // ConstantPixelSize
    Vector2 referenceResolution{540, 960}; // ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;       // 0 match width, 1 match height (log blend)
    float referencePixelsPerUnit = 100.0f; // sprite pixels per canvas unit at ppu 100
    float dynamicPixelsPerUnit = 1.0f;     // world canvases: text raster pixels per unit

    // Scale for a screen of the given size.
    float ScaleFor(int screenWidth, int screenHeight) const;

    void Fields(FieldVisitor& f) override;
};

inline EnumNames EnumNamesOf(CanvasScaler::ScreenMatchMode) {
    static const char* n[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
    return {n, 3};
}
inline EnumNames EnumNamesOf(CanvasScaler::ScaleMode) {
    static const char* n[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
    return {n, 2};
}

} // namespace Engine
