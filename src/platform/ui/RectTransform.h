// RectTransform: a Transform laid out as a rectangle relative to its parent's rectangle, the
// way the engine's UI does it.
//
// Terms: the anchors (anchorMin/anchorMax, normalised in the parent rectangle) give the
// anchor rectangle; sizeDelta is how much bigger than the anchor rectangle this one is;
// pivot (normalised in this rectangle) is the point that anchoredPosition places, relative
// to the anchor reference point (the anchor rectangle's point at the pivot's fractions).
// rect is the local rectangle around the pivot.
//
// The local position is kept in step with these values (and the parent's rectangle), so
// code that moves the Transform directly (SetPosition, tweens) and non-UI children work:
// a direct move is taken over into anchoredPosition the next time the values are read.
// A parent that is not a RectTransform counts as a zero-sized rectangle at its origin.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

class Camera;
class GameObject;
class Graphic;

// The UI components an object carries, cached for the UI pass, which would otherwise test
// every component of every object every frame. Refreshed when the component list changes.
struct UiComponentCache {
    std::size_t count = static_cast<std::size_t>(-1);
    const Component* last = nullptr;
    Graphic* graphic = nullptr; // the first graphic
    bool moreGraphics = false, group = false, mask = false, layout = false;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();

    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 pivot() const { return piv; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return size; }
    Vector2 offsetMin() const; // lower-left corner relative to the lower-left anchor
    Vector2 offsetMax() const; // upper-right corner relative to the upper-right anchor
    Rect rect() const;         // local rectangle (around the pivot), in local units

    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v); // keeps anchoredPosition, so the rectangle moves
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Size along one axis in local units, whatever the anchors are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors on one parent edge, inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;

    // Local position from the layout values (taking over a direct move first). The UI pass
    // runs it top-down every frame; setters run it for this rectangle and its children.
    void Sync();
    // Sync of the chain of RectTransforms from the top down to this one (for queries).
    void EnsureSynced();

    void Fields(FieldVisitor& f) override;

    mutable UiComponentCache uiCache; // kept by the UI pass

private:
    const RectTransform* ParentRect() const;
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    void SyncChildren();
    void Changed(); // after a value changed: sync this one and the children

    Vector2 aMin{0.5f, 0.5f}, aMax{0.5f, 0.5f}, piv{0.5f, 0.5f};
    Vector2 anchored{0}, size{100, 100};
    Vector2 lastLocal{0}; // the local x/y this rectangle last wrote
    // The parent as a RectTransform, looked up again when the parent changes.
    mutable std::shared_ptr<LifeBlock> parentLife;
    mutable const RectTransform* parentRect = nullptr;
};

// A new UI object (with a RectTransform) as the last child of `parent`.
GameObject* CreateUiChild(Transform* parent, std::string name);

inline RectTransform* AsRect(Transform* t) {
    if (t && typeid(*t) == typeid(RectTransform)) return static_cast<RectTransform*>(t); // the usual case, cheaply
    return dynamic_cast<RectTransform*>(t);
}
inline const RectTransform* AsRect(const Transform* t) { return AsRect(const_cast<Transform*>(t)); }

// Conversions between screen points (pixels, origin bottom-left) and rectangles. The camera
// is null for overlay canvases (world units are screen pixels there).
namespace RectTransformUtility {
Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint);
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
// The point of the rectangle's plane under the screen point; false when the ray misses it.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                  const Camera* camera = nullptr);
} // namespace RectTransformUtility

} // namespace Engine
