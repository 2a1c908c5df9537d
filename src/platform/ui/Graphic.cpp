/*
 * Caches the quads of a drawn element: Mesh calls the subclass's PopulateMesh when the rectangle,
 * scale or settings differ from the last build, and otherwise returns the stored list.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return AsRect(transform()); }
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

const std::vector<UiQuad>& Graphic::Mesh(const Rect& rect, float pixelScale) {
    bool sameRect =
        rect.x == meshRect.x && rect.y == meshRect.y && rect.width == meshRect.width && rect.height == meshRect.height;
    // PopulateMesh appends, so the list is cleared first. Sizes are compared exactly, so the
    // smallest change rebuilds. MeshOutdated comes last and is skipped when a cheaper test has
    // already decided.
    if (dirty || !sameRect || pixelScale != meshScale || MeshOutdated()) {
        mesh.clear();
        PopulateMesh(mesh, rect, pixelScale);
        meshRect = rect;
        meshScale = pixelScale;
        dirty = false;
        ++builds;
    }
    return mesh;
}

void Graphic::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("color", color);
    f("raycastTarget", raycastTarget);
    // Subclass fields loaded after this are covered too, as the rebuild waits for the next Mesh
    // call.
    if (f.IsLoading()) dirty = true;
}

void AddRectQuad(std::vector<UiQuad>& quads, const Rect& r, const Vector4& uv) {
    UiQuad q;
    q.pos[0] = {r.x, r.y};
    q.pos[1] = {r.x, r.y + r.height};
    q.pos[2] = {r.x + r.width, r.y + r.height};
    q.pos[3] = {r.x + r.width, r.y};
    q.uv[0] = {uv.x, uv.y};
    q.uv[1] = {uv.x, uv.w};
    q.uv[2] = {uv.z, uv.w};
    q.uv[3] = {uv.z, uv.y};
    quads.push_back(q);
}

} // namespace Engine
