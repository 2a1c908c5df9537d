/*
 * Keeps a canvas's scale and, for a root canvas, its rectangle in step with the screen or a
 * camera's view. OnEnable takes an ordering number, registers with the world's UiSystem and fits
 * the rectangle at once; OnDisable unregisters. UpdateRootRect takes the scale from an enabled
 * CanvasScaler, then derives size, position, rotation and local scale from it. Nested canvases are
 * not fitted, and eventCamera goes by the mode and camera of their root.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace Engine {

namespace {
// Shared by all canvases; the pre-increment hands out 1 first, so 0 means never enabled.
std::uint64_t nextEnableSerial = 0;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject()->ParentObject(); g; g = g->ParentObject())
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// The walk has no early exit: each enabled ancestor canvas replaces the last, so the outermost
// wins. With none, the canvas is its own root.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* g = gameObject()->ParentObject(); g; g = g->ParentObject())
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->worldCamera.Get();
    case RenderMode::WorldSpace:
        if (Camera* c = root->worldCamera.Get()) return c;
        return world() ? Camera::Main(*world()) : nullptr;
    }
    return nullptr;
}

void Canvas::OnEnable() {
    // Enabling again takes a new number, which moves the canvas to the end of those with equal
    // sortingOrder.
    enableSerial = ++nextEnableSerial;
    if (World* w = world()) UiSystem::Of(*w).Register(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    if (World* w = world())
        if (UiSystem* ui = w->GetModule<UiSystem>()) ui->Unregister(this);
}

void Canvas::UpdateRootRect() {
    World* w = world();
    RectTransform* rt = rectTransform();
    if (!w || !rt || !isRootCanvas()) return;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (scaler && !scaler->enabled()) scaler = nullptr;
    // At least 1, so that the division by sh and the logarithms in ScaleFor stay defined on a
    // zero-sized screen.
    int sw = std::max(1, w->screen.width), sh = std::max(1, w->screen.height);
    if (renderMode == RenderMode::WorldSpace) {
        currentScale = scaler ? scaler->dynamicPixelsPerUnit : 1.0f;
        return;
    }
    currentScale = scaler ? scaler->ScaleFor(sw, sh) : 1.0f;
    if (currentScale <= 0) currentScale = 1.0f;

    // In canvas units: a 1080x1920 screen at scale 2 gives 540x960.
    Vector2 size{sw / currentScale, sh / currentScale};
    if (rt->anchorMin() != Vector2{0, 0} || rt->anchorMax() != Vector2{0, 0}) rt->SetAnchors({0, 0}, {0, 0});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);

    Vector3 position{sw * 0.5f, sh * 0.5f, 0};
    Quaternion rotation = IdentityRotation();
    float worldScale = currentScale;
    // A camera canvas with no camera set is placed like an overlay canvas.
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    if (cam) {
        float d = planeDistance;
        float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                             : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
        // The rectangle's height, sh / currentScale, times this scale is exactly viewHeight. With
        // a 60 degree field of view and distance 100, viewHeight is about 115.5.
        worldScale = currentScale * viewHeight / static_cast<float>(sh);
        rotation = cam->transform()->rotation();
        position = cam->transform()->position() + cam->transform()->forward() * d;
    }
    if (VectorMath::SqrMagnitude(rt->position() - position) > 1e-10f) rt->SetPosition(position);
    if (Rotation::Angle(rt->rotation(), rotation) > 1e-4f) rt->SetRotation(rotation);
    // The local scale is relative to the parent, so the parent's scale is divided out; a zero axis
    // counts as 1.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3{1, 1, 1};
    Vector3 local{worldScale / (parentScale.x != 0 ? parentScale.x : 1),
                  worldScale / (parentScale.y != 0 ? parentScale.y : 1),
                  worldScale / (parentScale.z != 0 ? parentScale.z : 1)};
    if (VectorMath::SqrMagnitude(rt->localScale() - local) > 1e-12f) rt->SetLocalScale(local);
    rt->Sync();
}

void Canvas::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("renderMode", renderMode);
    f("sortingOrder", sortingOrder);
    f("worldCamera", worldCamera);
    f("planeDistance", planeDistance);
}

float CanvasScaler::ScaleFor(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float byWidth = static_cast<float>(w) / referenceResolution.x;
    float byHeight = static_cast<float>(h) / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    float logW = std::log2(byWidth);
    float logH = std::log2(byHeight);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms gives byWidth^(1-m) * byHeight^m. A 1080x1080 screen with reference
    // 540x960 has ratios 2 and 1.125: Expand takes 1.125, Shrink 2, and a match of 0.5 gives 1.5.
    return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("uiScaleMode", uiScaleMode);
    f("scaleFactor", scaleFactor);
    f("referenceResolution", referenceResolution);
    f("screenMatchMode", screenMatchMode);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("referencePixelsPerUnit", referencePixelsPerUnit);
    f("dynamicPixelsPerUnit", dynamicPixelsPerUnit);
}

} // namespace Engine
