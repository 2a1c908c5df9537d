#include "platform/ui/ProceduralSprite.h"

#include "platform/core/Fields.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Engine {

// ---- painting ------------------------------------------------------------------------------
namespace {

using Sdf = std::function<float(Vector2)>; // signed distance in pixels, negative inside

struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color{1, 1, 1, 0}) {}

    // Paints colour c over the area where sdf < 0, anti-aliased over one pixel.
    void Paint(const Sdf& sdf, const Color& c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float d = sdf({x + 0.5f, y + 0.5f});
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Color& dst = px[static_cast<size_t>(y) * w + x];
                float a = cover + dst.a * (1 - cover);
                if (dst.a <= 0) {
                    dst = {c.r, c.g, c.b, a}; // transparent pixels take the colour: no dark fringes
                    continue;
                }
                Vector3 rgb = (Vector3(c) * cover + Vector3(dst) * dst.a * (1 - cover)) / a;
                dst = {rgb.x, rgb.y, rgb.z, a};
            }
    }
    // The shape in `fill` with an outline `width` pixels wide around it.
    void PaintOutlined(const Sdf& sdf, const Color& fill, const Color& outline, float width) {
        if (width > 0) Paint([&](Vector2 p) { return sdf(p) - width; }, outline);
        Paint(sdf, fill);
    }
    void CopyTo(Texture2D& t) const {
        t.Resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel(x, y, ToColor32(px[static_cast<size_t>(y) * w + x]));
        t.Apply();
    }
};

float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
float Box(Vector2 p, Vector2 c, Vector2 half, float r, float angleDeg = 0) {
    Vector2 d = p - c;
    if (angleDeg != 0) {
        float a = -angleDeg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    r = std::min(r, std::min(half.x, half.y));
    Vector2 q = glm::abs(d) - half + Vector2{r, r};
    return glm::length(glm::max(q, Vector2{0, 0})) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float t = std::clamp(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
}
// Convex polygon, counter-clockwise points.
float Convex(Vector2 p, const std::vector<Vector2>& pts) {
    float d = -1e30f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
        Vector2 e = glm::normalize(b - a);
        Vector2 n{e.y, -e.x}; // outward for counter-clockwise order
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}

Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Icons are designed on a 128×128 grid and scaled to the texture.
struct Icon {
    Canvas& c;
    float s;
    Vector2 o;
    Vector2 P(float x, float y) const { return o + Vector2{x, y} * s; }
    float L(float v) const { return v * s; }
};

void PaintLog(Icon& i) {
    Color bark = Hex(0x9c6b3c), dark = Hex(0x6e4a2a), cut = Hex(0xd8b07a);
    i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(54, 64), {i.L(44), i.L(28)}, i.L(26)); }, bark, dark, i.L(4));
    for (float y : {54.0f, 74.0f})
        i.c.Paint([&](Vector2 p) { return Segment(p, i.P(22, y), i.P(70, y + 2), i.L(2.2f)); }, dark);
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(96, 64), i.L(26)); }, cut, dark, i.L(4));
    for (float r : {17.0f, 9.0f})
        i.c.Paint([&](Vector2 p) { return std::fabs(Circle(p, i.P(96, 64), i.L(r))) - i.L(1.6f); }, Hex(0xa8773f));
    i.c.Paint([&](Vector2 p) { return Circle(p, i.P(96, 64), i.L(3)); }, Hex(0xa8773f));
}

void PaintPlate(Icon& i) {
    Color metal = Hex(0x9aa0a6), dark = Hex(0x4a4e52), light = Hex(0xc4c9ce);
    i.c.PaintOutlined(
        [&](Vector2 p) {
            return Box(p, i.P(64, 64), {i.L(46), i.L(38)}, i.L(10), -8);
        },
        metal, dark, i.L(4));
    i.c.Paint([&](Vector2 p) { return Box(p, i.P(58, 76), {i.L(34), i.L(6)}, i.L(6), -8); }, light);
    for (Vector2 r : {Vector2{28, 38}, Vector2{96, 30}, Vector2{32, 98}, Vector2{100, 90}})
        i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(r.x, r.y), i.L(5)); }, light, dark, i.L(2));
}

void PaintPlanks(Icon& i) {
    Color wood = Hex(0xc8955a), dark = Hex(0x6e4a2a), nail = Hex(0x4a4e52);
    const float ys[3] = {36, 64, 92}, angles[3] = {4, -3, 2};
    for (int k = 0; k < 3; ++k) {
        i.c.PaintOutlined(
            [&](Vector2 p) {
                return Box(p, i.P(64, ys[k]), {i.L(52), i.L(11)}, i.L(3), angles[k]);
            },
            wood, dark, i.L(3.5f));
        i.c.Paint([&](Vector2 p) { return Segment(p, i.P(30, ys[k] + 2), i.P(80, ys[k] + 3), i.L(1.3f)); },
                  Hex(0xa8773f));
        for (float x : {22.0f, 106.0f})
            i.c.Paint([&](Vector2 p) { return Circle(p, i.P(x, ys[k]), i.L(3)); }, nail);
    }
}

void PaintGear(Icon& i) {
    Color metal = Hex(0x8f969c), dark = Hex(0x3e4246);
    auto gear = [&](Vector2 p) {
        float d = Circle(p, i.P(64, 64), i.L(36));
        for (int t = 0; t < 8; ++t) {
            float a = t * 45.0f, rad = a * Mathf::Deg2Rad;
            Vector2 c = i.P(64 + 42 * std::cos(rad), 64 + 42 * std::sin(rad));
            d = std::min(d, Box(p, c, {i.L(9), i.L(11)}, i.L(3), a + 90));
        }
        return std::max(d, -Circle(p, i.P(64, 64), i.L(14)));
    };
    i.c.PaintOutlined(gear, metal, dark, i.L(4));
    i.c.Paint([&](Vector2 p) { return std::fabs(Circle(p, i.P(64, 64), i.L(24))) - i.L(2); }, Hex(0xb3b9be));
}

void PaintTire(Icon& i) {
    Color rubber = Hex(0x2b2b2b), tread = Hex(0x444444), hub = Hex(0xa3a9ae), dark = Hex(0x151515);
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(64, 64), i.L(52)); }, rubber, dark, i.L(3));
    for (int t = 0; t < 12; ++t) {
        float a = t * 30.0f, rad = a * Mathf::Deg2Rad;
        Vector2 c = i.P(64 + 44 * std::cos(rad), 64 + 44 * std::sin(rad));
        i.c.Paint([&](Vector2 p) { return Box(p, c, {i.L(3), i.L(7)}, i.L(1.5f), a); }, tread);
    }
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(64, 64), i.L(24)); }, hub, dark, i.L(3));
    for (int t = 0; t < 5; ++t) {
        float rad = (t * 72.0f + 90) * Mathf::Deg2Rad;
        i.c.Paint(
            [&](Vector2 p) { return Circle(p, i.P(64 + 13 * std::cos(rad), 64 + 13 * std::sin(rad)), i.L(3.5f)); },
            dark);
    }
}

void PaintPause(Icon& i, const Color& c) {
    for (float x : {44.0f, 84.0f})
        i.c.Paint([&](Vector2 p) { return Box(p, i.P(x, 64), {i.L(13), i.L(42)}, i.L(6)); }, c);
}

void PaintArrow(Icon& i, const Color& c) {
    std::vector<Vector2> head{i.P(64, 116), i.P(18, 62), i.P(110, 62)}; // counter-clockwise
    i.c.Paint(
        [&](Vector2 p) {
            float d = Convex(p, head) - i.L(3);
            return std::min(d, Box(p, i.P(64, 38), {i.L(16), i.L(30)}, i.L(5)));
        },
        c);
}

void PaintPadlock(Icon& i) {
    Color gold = Hex(0xe8b53a), dark = Hex(0x6b4a12), steel = Hex(0xb8bec4);
    auto shackle = [&](Vector2 p) {
        float ring = std::fabs(Circle(p, i.P(64, 76), i.L(26))) - i.L(7);
        float legs = std::min(Box(p, i.P(38, 66), {i.L(7), i.L(12)}, 0), Box(p, i.P(90, 66), {i.L(7), i.L(12)}, 0));
        return std::min(std::max(ring, i.P(0, 74).y - p.y), legs);
    };
    i.c.PaintOutlined(shackle, steel, Hex(0x4a4e52), i.L(3.5f));
    i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(64, 44), {i.L(42), i.L(32)}, i.L(10)); }, gold, dark, i.L(4));
    i.c.Paint(
        [&](Vector2 p) {
            return std::min(Circle(p, i.P(64, 50), i.L(8)), Box(p, i.P(64, 36), {i.L(4), i.L(11)}, i.L(2)));
        },
        dark);
}

void PaintAxe(Icon& i, const Color& head) {
    Color wood = Hex(0x9c6b3c), dark = Hex(0x3a2a1a);
    i.c.PaintOutlined(
        [&](Vector2 p) {
            return Box(p, i.P(60, 58), {i.L(8), i.L(50)}, i.L(5), -35);
        },
        wood, dark, i.L(3.5f));
    std::vector<Vector2> blade{i.P(62, 86), i.P(72, 72), i.P(120, 70), i.P(112, 110)}; // counter-clockwise
    i.c.PaintOutlined([&](Vector2 p) { return Convex(p, blade) - i.L(3); }, head, dark, i.L(4));
    i.c.Paint([&](Vector2 p) { return Segment(p, i.P(112, 104), i.P(117, 76), i.L(2.5f)); }, Hex(0xeef2f4));
}

void PaintTruck(Icon& i, const Color& body) {
    Color dark = Hex(0x1e140c), glass = Hex(0x2d3a44), rubber = Hex(0x2b2b2b), hub = Hex(0xa3a9ae);
    i.c.PaintOutlined(
        [&](Vector2 p) {
            return std::min(Box(p, i.P(64, 52), {i.L(54), i.L(16)}, i.L(5)),
                            Box(p, i.P(82, 78), {i.L(24), i.L(16)}, i.L(6)));
        },
        body, dark, i.L(4));
    i.c.Paint([&](Vector2 p) { return Box(p, i.P(90, 78), {i.L(12), i.L(9)}, i.L(3)); }, glass);
    for (float x : {34.0f, 94.0f}) {
        i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(x, 34), i.L(15)); }, rubber, dark, i.L(3));
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(x, 34), i.L(6)); }, hub);
    }
}

} // namespace

// ---- ProceduralSprite ----------------------------------------------------------------------
ProceduralSprite::ProceduralSprite() = default;
ProceduralSprite::~ProceduralSprite() = default;

void ProceduralSprite::Generate() {
    int w = std::clamp(width, 1, 2048), h = std::clamp(height, 1, 2048);
    Canvas c(w, h);
    border = Vector4{0};
    float half = std::min(w, h) * 0.5f;
    Vector2 centre{w * 0.5f, h * 0.5f};
    switch (shape) {
    case Shape::RoundedRect: {
        float r = std::clamp(radius, 0.0f, half - 1);
        float b = std::clamp(borderWidth, 0.0f, half - 1);
        Vector2 halfSize{w * 0.5f - b - 0.5f, h * 0.5f - b - 0.5f};
        c.PaintOutlined([&](Vector2 p) { return Box(p, centre, halfSize, std::max(0.0f, r - b)); }, fillColor,
                        outlineColor, b);
        float slice = std::min(std::ceil(r + 1), half - 1);
        border = {slice, slice, slice, slice};
        break;
    }
    case Shape::Circle: {
        float b = std::clamp(borderWidth, 0.0f, half - 1);
        c.PaintOutlined([&](Vector2 p) { return Circle(p, centre, half - b - 0.5f); }, fillColor, outlineColor, b);
        break;
    }
    case Shape::Ring: {
        float b = std::clamp(borderWidth, 0.0f, half * 0.5f);
        float t = std::clamp(thickness, 1.0f, half);
        float mid = half - b - t * 0.5f - 0.5f;
        c.PaintOutlined([&](Vector2 p) { return std::fabs(Circle(p, centre, mid)) - t * 0.5f; }, fillColor,
                        outlineColor, b);
        break;
    }
    default: {
        Icon icon{c, std::min(w, h) / 128.0f, {(w - std::min(w, h)) * 0.5f, (h - std::min(w, h)) * 0.5f}};
        switch (shape) {
        case Shape::Log:
            PaintLog(icon);
            break;
        case Shape::Plate:
            PaintPlate(icon);
            break;
        case Shape::Planks:
            PaintPlanks(icon);
            break;
        case Shape::Gear:
            PaintGear(icon);
            break;
        case Shape::Tire:
            PaintTire(icon);
            break;
        case Shape::Pause:
            PaintPause(icon, fillColor);
            break;
        case Shape::Arrow:
            PaintArrow(icon, fillColor);
            break;
        case Shape::Padlock:
            PaintPadlock(icon);
            break;
        case Shape::Axe:
            PaintAxe(icon, fillColor);
            break;
        case Shape::Truck:
            PaintTruck(icon, fillColor);
            break;
        default:
            break;
        }
    }
    }
    if (!owned) owned = std::make_unique<Texture2D>();
    owned->SetName(GetName().empty() ? "ProceduralSprite" : GetName());
    c.CopyTo(*owned);
    texture = owned.get();
    rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

void ProceduralSprite::Fields(FieldVisitor& f) {
    // The painted texture is this sprite's own, not a content asset: it is never written out.
    Ref<Texture2D> painted = texture;
    if (!f.IsLoading()) texture = nullptr;
    Sprite::Fields(f);
    if (!f.IsLoading()) texture = painted;
    f("shape", shape);
    f("width", width);
    f("height", height);
    f("radius", radius);
    f("borderWidth", borderWidth);
    f("thickness", thickness);
    f("fillColor", fillColor);
    f("outlineColor", outlineColor);
    if (f.IsLoading()) Generate();
}

} // namespace Engine
