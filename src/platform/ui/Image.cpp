/*
 * Builds the quads of a sprite: one stretched quad, a nine-part grid with fixed borders, or a part
 * of the picture cut by a fill amount. PopulateMesh chooses by type and stores a snapshot of the
 * settings it used; MeshOutdated compares a fresh one with it, so fields can be set directly
 * without marking the mesh dirty. Shapes are computed in the rectangle's local units and texture
 * coordinates follow from the position within it. Without a sprite the full 0 to 1 texture range
 * is used.
 */
#include "platform/ui/Image.h"

#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Canvas units per sprite pixel at a sprite's pixelsPerUnit (the canvas reference is 100).
constexpr float REFERENCE_PIXELS_PER_UNIT = 100.0f;
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// A setting that affects the quads must be in here and in Take, or changing it leaves the old mesh
// on screen.
bool Image::Snapshot::operator==(const Snapshot& o) const {
    return sprite == o.sprite && SameRect(spriteRect, o.spriteRect) && border == o.border && type == o.type &&
           preserveAspect == o.preserveAspect && fillCenter == o.fillCenter && clockwise == o.clockwise &&
           method == o.method && origin == o.origin && amount == o.amount && ppuMultiplier == o.ppuMultiplier;
}

Image::Snapshot Image::Take() const {
    Snapshot s;
    s.sprite = sprite.Get();
    if (s.sprite) {
        // Copied by value because the sprite's rectangle or border can change while the pointer
        // stays the same.
        s.spriteRect = s.sprite->PixelRect();
        s.border = s.sprite->border;
    }
    s.type = type;
    s.preserveAspect = preserveAspect;
    s.fillCenter = fillCenter;
    s.clockwise = fillClockwise;
    s.method = fillMethod;
    s.origin = fillOrigin;
    s.amount = fillAmount;
    s.ppuMultiplier = pixelsPerUnitMultiplier;
    return s;
}

bool Image::MeshOutdated() const { return !(Take() == built); }

void Image::SetFillAmount(float v) { fillAmount = std::clamp(v, 0.0f, 1.0f); }

const Texture2D* Image::mainTexture() const {
    const Sprite* s = sprite.Get();
    return s ? s->texture.Get() : nullptr;
}

// A sliced image asks for just its left and right borders, as its middle can shrink to nothing:
// borders of 12 and 12 at 200 pixels per unit give 12. Other types ask for the full sprite, so 64
// pixels give 32.
float Image::preferredWidth() const {
    const Sprite* s = sprite.Get();
    if (!s) return 0;
    if (type == Type::Sliced) return (s->border.x + s->border.z) * REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
    return s->PixelRect().width * REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
}
float Image::preferredHeight() const {
    const Sprite* s = sprite.Get();
    if (!s) return 0;
    if (type == Type::Sliced) return (s->border.y + s->border.w) * REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
    return s->PixelRect().height * REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
}

void Image::SetNativeSize() {
    const Sprite* s = sprite.Get();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    Rect pr = s->PixelRect();
    float k = REFERENCE_PIXELS_PER_UNIT / s->pixelsPerUnit;
    // The anchors are brought together first, so that the size delta alone sets the size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({pr.width * k, pr.height * k});
    SetVerticesDirty();
}

// Fits the sprite's proportions inside r and uses the pivot to share out the spare room. A 100 ×
// 50 sprite in a 200 × 200 rectangle becomes 200 × 100, and with pivot y 0.5 it starts 50 up.
Rect Image::AspectRect(const Rect& r) const {
    const Sprite* s = sprite.Get();
    if (!preserveAspect || !s || r.width <= 0 || r.height <= 0) return r;
    Rect pr = s->PixelRect();
    if (pr.width <= 0 || pr.height <= 0) return r;
    float spriteAspect = pr.width / pr.height, rectAspect = r.width / r.height;
    Rect out = r;
    if (spriteAspect > rectAspect) {
        out.height = r.width / spriteAspect;
        out.y = r.y + (r.height - out.height) * s->pivot.y;
    } else {
        out.width = r.height * spriteAspect;
        out.x = r.x + (r.width - out.width) * s->pivot.x;
    }
    return out;
}

void Image::PopulateMesh(std::vector<UiQuad>& quads, const Rect& rect, float) {
    built = Take();
    const Sprite* s = sprite.Get();
    Vector4 uv = s ? s->UV() : Vector4{0, 0, 1, 1};
    switch (type) {
    case Type::Sliced:
        // Without borders there is nothing to hold fixed, so a plain quad does; a missing sprite
        // must not reach Sliced, which reads it unchecked.
        if (s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
            Sliced(quads, rect);
            return;
        }
        AddRectQuad(quads, rect, uv);
        return;
    case Type::Filled:
        Filled(quads, AspectRect(rect), uv);
        return;
    case Type::Simple:
        AddRectQuad(quads, AspectRect(rect), uv);
        return;
    }
}

void Image::Sliced(std::vector<UiQuad>& quads, const Rect& r) const {
    const Sprite* s = sprite.Get();
    Vector4 uv = s->UV();
    Rect pr = s->PixelRect();
    // Sprite pixels to local units; the lower bound keeps a zero multiplier from dividing by zero.
    // At 200 pixels per unit and multiplier 1, a border of 20 is 10 units wide.
    float k = REFERENCE_PIXELS_PER_UNIT / (s->pixelsPerUnit * std::max(0.001f, pixelsPerUnitMultiplier));
    // Borders in local units, shrunk together when the rectangle is smaller than they are.
    float l = s->border.x * k, b = s->border.y * k, rr = s->border.z * k, t = s->border.w * k;
    // Both sides shrink by one factor so they meet without crossing: 30 and 30 in a width of 40
    // become 20 and 20, and the middle column vanishes.
    if (l + rr > r.width && l + rr > 0) {
        float f = r.width / (l + rr);
        l *= f;
        rr *= f;
    }
    if (b + t > r.height && b + t > 0) {
        float f = r.height / (b + t);
        b *= f;
        t *= f;
    }
    float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture coordinates per sprite pixel. The cuts below use the unshrunk borders, so a squeezed
    // border shows its whole picture, only smaller.
    float du = (uv.z - uv.x) / std::max(1.0f, pr.width), dv = (uv.w - uv.y) / std::max(1.0f, pr.height);
    float us[4] = {uv.x, uv.x + s->border.x * du, uv.z - s->border.z * du, uv.z};
    float vs[4] = {uv.y, uv.y + s->border.y * dv, uv.w - s->border.w * dv, uv.w};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            Rect cell{xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]};
            // Drops columns and rows without size, such as a border of 0.
            if (cell.width <= 0 || cell.height <= 0) continue;
            AddRectQuad(quads, cell, {us[x], vs[y], us[x + 1], vs[y + 1]});
        }
}

namespace {
Vector2 UvAt(const Rect& r, const Vector4& uv, const Vector2& p) {
    float fx = r.width != 0 ? (p.x - r.x) / r.width : 0, fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy};
}

// Where the ray from c along angle a (radians) leaves the rectangle.
Vector2 BoundaryHit(const Rect& r, const Vector2& c, float a) {
    Vector2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    // Takes the nearest edge the ray faces. The small threshold matters at right angles, where
    // cosine is not quite zero: from a centre on the left edge, a ray straight up would otherwise
    // hit that edge at distance 0.
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * t;
}

void AddTriangle(std::vector<UiQuad>& quads, const Rect& r, const Vector4& uv, Vector2 a, Vector2 b, Vector2 c) {
    UiQuad q;
    q.pos[0] = a;
    q.pos[1] = b;
    q.pos[2] = c;
    q.pos[3] = c; // a degenerate quad: its second triangle has no area
    for (int i = 0; i < 4; ++i)
        q.uv[i] = UvAt(r, uv, q.pos[i]);
    quads.push_back(q);
}
} // namespace

void Image::Filled(std::vector<UiQuad>& quads, const Rect& r, const Vector4& uv) const {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = r;
        Vector4 puv = uv;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * f;
            // With width 200 and amount 0.25 the part is 50 wide, and starts at 150 for the right
            // origin; other origins keep the left edge.
            if (fillOrigin == ORIGIN_RIGHT) part.x = r.x + r.width - part.width;
        } else {
            part.height = r.height * f;
            if (fillOrigin == ORIGIN_TOP) part.y = r.y + r.height - part.height;
        }
        // Texture coordinates are taken at the part's own corners, so the picture is cropped and
        // not squeezed.
        Vector2 a = UvAt(r, uv, part.min()), b = UvAt(r, uv, part.max());
        puv = {a.x, a.y, b.x, b.y};
        AddRectQuad(quads, part, puv);
        return;
    }
    if (f >= 1 && fillMethod == FillMethod::Radial360) {
        AddRectQuad(quads, r, uv);
        return;
    }
    // Radial fills: a fan from the centre point, start angle and sweep of the method.
    const float deg = Mathf::Deg2Rad;
    // Wraps any origin into 0 to 3, negative ones included, as it indexes the tables below: -1
    // becomes 3 and 5 becomes 1.
    int o = ((fillOrigin % 4) + 4) % 4;
    Vector2 centre = r.center();
    float start = 0, sweep = 360;
    switch (fillMethod) {
    case FillMethod::Radial360:
        // Angles run anticlockwise from the right, so origins 0 to 3 start at the bottom, right,
        // top and left.
        start = -90.0f + 90.0f * o;
        sweep = 360;
        break;
    case FillMethod::Radial180: {
        static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        centre = {r.x + r.width * edges[o].x, r.y + r.height * edges[o].y};
        // Points out of the rectangle through the chosen edge; the sweep starts a quarter turn
        // from it. For origin 0, clockwise, that is -180 degrees: from the left, over the top, to
        // the right.
        float normal = -90.0f - 90.0f * o;
        start = fillClockwise ? normal - 90.0f : normal + 90.0f;
        sweep = 180;
        break;
    }
    default: { // Radial90
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = {r.x + r.width * corners[o].x, r.y + r.height * corners[o].y};
        // The corner's edge where a clockwise sweep begins: straight up for the bottom-left
        // corner. Anticlockwise begins at the other edge, 90 degrees less.
        float cw = 90.0f - 90.0f * o;
        start = fillClockwise ? cw : cw - 90.0f;
        sweep = 90;
        break;
    }
    }
    float dir = fillClockwise ? -1.0f : 1.0f;
    float total = sweep * f * deg;
    float a0 = start * deg;
    // Corners passed by the sweep, in sweep order.
    Vector2 cornerPts[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    float along[4];
    int order[4], n = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 d = cornerPts[i] - centre;
        // The centre of a Radial90 fill is itself a corner, and has no direction from itself.
        if (VectorMath::Distance(cornerPts[i], centre) < 1e-4f) continue;
        float a = std::atan2(d.y, d.x);
        // Angle from the start in the sweep's direction, wrapped to 0 up to a full turn. For a
        // half Radial360 on a square, clockwise from the bottom, bottom-left is at 45 and top-left
        // at 135 degrees, both inside 180; the right corners, at 225 and 315, are not.
        float rel = std::fmod((a - a0) * dir, 2 * Mathf::PI);
        if (rel < 0) rel += 2 * Mathf::PI;
        // Corners on the first or last ray are left out, because BoundaryHit supplies those points
        // and they would add empty triangles.
        if (rel <= 1e-5f || rel >= total - 1e-5f) continue;
        along[n] = rel;
        order[n++] = i;
    }
    // Insertion sort over at most four corners; out of order, the fan's triangles would overlap.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && along[j] < along[j - 1]; --j) {
            std::swap(along[j], along[j - 1]);
            std::swap(order[j], order[j - 1]);
        }
    Vector2 prev = BoundaryHit(r, centre, a0);
    for (int i = 0; i < n; ++i) {
        AddTriangle(quads, r, uv, centre, prev, cornerPts[order[i]]);
        prev = cornerPts[order[i]];
    }
    AddTriangle(quads, r, uv, centre, prev, BoundaryHit(r, centre, a0 + dir * total));
}

void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f("sprite", sprite);
    f("type", type);
    f("preserveAspect", preserveAspect);
    f("fillCenter", fillCenter);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
    f("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    // Loading writes the field directly, so the 0 to 1 range is restored here.
    if (f.IsLoading()) SetFillAmount(fillAmount);
}

} // namespace Engine
