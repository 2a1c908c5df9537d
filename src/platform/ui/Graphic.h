// Graphic: the base of everything a canvas draws (images, texts). A graphic builds its quads
// in its rectangle's local space; the UI pass caches them until the rectangle or the
// graphic's settings change, and each frame only transforms them to the screen or world.
// The colour multiplies the quads at drawing time, so colour and alpha tweens cost no rebuild.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace Engine {

class Canvas;
class RectTransform;
class Texture2D;

// One quad of a graphic: corners bottom-left, top-left, top-right, bottom-right.
struct UiQuad {
    Vector2 pos[4];
    Vector2 uv[4];
    Color32 color{255, 255, 255, 255};
    bool ownColor = false; // the quad keeps its colour (rich text, outlines); alpha still fades
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true; // pointers hit it (an invisible graphic still catches them)

    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    RectTransform* rectTransform() const;
    Canvas* canvas() const; // nearest enclosing canvas

    // Texture of the quads; null draws with the UI's plain white texture.
    virtual const Texture2D* mainTexture() const { return nullptr; }
    // Finer hit test in local coordinates, after the rectangle test.
    virtual bool IsRaycastLocationValid(const Vector2& localPoint) const { return true; }

    // Forces a rebuild of the quads on the next draw.
    void SetVerticesDirty() { dirty = true; }
    // Quads for the given rectangle and raster scale (screen pixels per local unit),
    // rebuilt only when something changed.
    const std::vector<UiQuad>& Mesh(const Rect& rect, float pixelScale);
    int meshBuildCount() const { return builds; }

    void Fields(FieldVisitor& f) override;

protected:
    virtual void PopulateMesh(std::vector<UiQuad>& quads, const Rect& rect, float pixelScale) = 0;
    // True when settings changed since the last PopulateMesh (subclasses compare a snapshot).
    virtual bool MeshOutdated() const { return false; }

private:
    std::vector<UiQuad> mesh;
    Rect meshRect{};
    float meshScale = -1;
    bool dirty = true;
    int builds = 0;
};

// Appends a quad covering `r` with the texture coordinates `uv` (x0, y0, x1, y1).
void AddRectQuad(std::vector<UiQuad>& quads, const Rect& r, const Vector4& uv);

} // namespace Engine
