/*
 * Paints sprites in code from signed distance functions and can keep the finished pixels in a disk
 * cache. Generate is the entry point: it clamps the size, hashes the inputs and tries the cache,
 * and on a miss Paint draws the shape on a float Canvas and copies it into the texture the sprite
 * owns. Both routes end in Finish, which points the Sprite at that texture. Icon painters build a
 * picture from back to front, so the order of their calls decides what covers what. Loading
 * through Fields ends with a Generate call, once the inputs have been read.
 */
#include "platform/ui/ProceduralSprite.h"

#include "platform/core/CacheFile.h"
#include "platform/core/Fields.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

// ---- painting ------------------------------------------------------------------------------
namespace {

using Sdf = std::function<float(Vector2)>; // signed distance in pixels, negative inside

// A picture in float colours with straight, not premultiplied, alpha, stored row by row. It starts
// fully transparent. A Paint call visits every pixel, so the cost of a picture is its area times
// the number of layers.
struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color{1, 1, 1, 0}) {}

    // Paints colour c over the area where sdf < 0, anti-aliased over one pixel.
    void Paint(const Sdf& sdf, const Color& c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sampled at the pixel's centre. Coverage falls from 1 at a distance of -0.5
                // through 0.5 on the edge to 0 at +0.5, so an sdf has to measure in real pixels
                // near its edge; a scaled distance would blur or harden the rim.
                float d = sdf({x + 0.5f, y + 0.5f});
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Color& dst = px[static_cast<size_t>(y) * w + x];
                // The usual "over" blend: a cover of 0.5 on an alpha of 0.5 gives 0.75. The colour
                // below is weighted by its own alpha, and dividing by a returns to straight alpha.
                // a is above 0 here because cover is.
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
        // Subtracting width grows the shape, and the fill then covers its middle, leaving the
        // outline visible where sdf lies between 0 and width. A translucent fill therefore shows
        // the outline colour through it.
        if (width > 0) Paint([&](Vector2 p) { return sdf(p) - width; }, outline);
        Paint(sdf, fill);
    }
    // The texture is resized before its pixels are set, and Apply comes once at the end, after the
    // last pixel.
    void CopyTo(Texture2D& t) const {
        t.Resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel(x, y, ToColor32(px[static_cast<size_t>(y) * w + x]));
        t.Apply();
    }
};

float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
// Distance to a rounded box given by its centre and half extents. The point is turned by
// -angleDeg, which turns the box by +angleDeg, counter-clockwise with y up. With half {10, 5} and
// r 2, a point 13 to the right of the centre gives q = {5, -3} and a distance of 5 - 2 = 3.
float Box(Vector2 p, Vector2 c, Vector2 half, float r, float angleDeg = 0) {
    Vector2 d = p - c;
    if (angleDeg != 0) {
        float a = -angleDeg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    // A corner radius above the smaller half extent would push the straight sides outward, so it
    // is capped there.
    r = std::min(r, std::min(half.x, half.y));
    Vector2 q = glm::abs(d) - half + Vector2{r, r};
    return glm::length(glm::max(q, Vector2{0, 0})) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A line from a to b with round ends, r being half its thickness. t is the nearest spot along the
// line, held between the ends; the 1e-6 floor lets a zero-length line act as a circle.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float t = std::clamp(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
}
// Convex polygon, counter-clockwise points.
float Convex(Vector2 p, const std::vector<Vector2>& pts) {
    // The largest distance to any edge line decides. Outside a corner this is less than the true
    // distance, so subtracting a margin grows the polygon with pointed corners, not round ones.
    // Clockwise points would turn the normals inward, and two equal neighbouring points have no
    // direction to normalise.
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
    // P turns a grid point into texture pixels and L scales a length; sizes handed to the distance
    // functions go through L so that they match. On a 64×64 texture the scale is 0.5, and P(64,
    // 64) is {32, 32}. Low y is the foot of the icon.
    Canvas& c;
    float s;
    Vector2 o;
    Vector2 P(float x, float y) const { return o + Vector2{x, y} * s; }
    float L(float v) const { return v * s; }
};

// The bark body comes first, so the cut face painted afterwards hides its right end.
void PaintLog(Icon& i) {
    Color bark = Hex(0x9c6b3c), dark = Hex(0x6e4a2a), cut = Hex(0xd8b07a);
    i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(54, 64), {i.L(44), i.L(28)}, i.L(26)); }, bark, dark, i.L(4));
    for (float y : {54.0f, 74.0f})
        i.c.Paint([&](Vector2 p) { return Segment(p, i.P(22, y), i.P(70, y + 2), i.L(2.2f)); }, dark);
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(96, 64), i.L(26)); }, cut, dark, i.L(4));
    // Taking the absolute distance to a circle and subtracting half a width leaves a ring: here
    // radius 17 or 9 and 3.2 grid units wide.
    for (float r : {17.0f, 9.0f})
        i.c.Paint([&](Vector2 p) { return std::fabs(Circle(p, i.P(96, 64), i.L(r))) - i.L(1.6f); }, Hex(0xa8773f));
    i.c.Paint([&](Vector2 p) { return Circle(p, i.P(96, 64), i.L(3)); }, Hex(0xa8773f));
}

// The plate and its highlight share the tilt of -8 degrees. The rivets have fixed positions chosen
// for that tilt, so a new angle means moving them too.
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
    // All of a plank's parts take their height from ys[k], but only the board uses angles[k]; the
    // grain line keeps its own slight slope.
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
    // min joins shapes and max with a negated distance cuts one away. The hole is cut after the
    // teeth are joined, so no tooth can reach into it. As one shape, disc and teeth share a single
    // outline, which also runs round the hole and narrows it from radius 14 to 10.
    auto gear = [&](Vector2 p) {
        float d = Circle(p, i.P(64, 64), i.L(36));
        for (int t = 0; t < 8; ++t) {
            float a = t * 45.0f, rad = a * Mathf::Deg2Rad;
            Vector2 c = i.P(64 + 42 * std::cos(rad), 64 + 42 * std::sin(rad));
            // The extra 90 degrees lays the tooth's longer side along the radius. Centred at 42
            // with half length 11 it spans 31 to 53, so its root is buried in the disc of radius
            // 36.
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
    // Twelve blocks 30 degrees apart, each turned by its own angle so that its long side follows
    // the rim. They span radius 41 to 47, inside the rubber's 52.
    for (int t = 0; t < 12; ++t) {
        float a = t * 30.0f, rad = a * Mathf::Deg2Rad;
        Vector2 c = i.P(64 + 44 * std::cos(rad), 64 + 44 * std::sin(rad));
        i.c.Paint([&](Vector2 p) { return Box(p, c, {i.L(3), i.L(7)}, i.L(1.5f), a); }, tread);
    }
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(64, 64), i.L(24)); }, hub, dark, i.L(3));
    for (int t = 0; t < 5; ++t) {
        // The 90 degree offset puts the first of the five dots straight above the centre.
        float rad = (t * 72.0f + 90) * Mathf::Deg2Rad;
        i.c.Paint(
            [&](Vector2 p) { return Circle(p, i.P(64 + 13 * std::cos(rad), 64 + 13 * std::sin(rad)), i.L(3.5f)); },
            dark);
    }
}

// Painted in the given colour alone, with no outline. The bars do not overlap, so a translucent
// colour stays even.
void PaintPause(Icon& i, const Color& c) {
    for (float x : {44.0f, 84.0f})
        i.c.Paint([&](Vector2 p) { return Box(p, i.P(x, 64), {i.L(13), i.L(42)}, i.L(6)); }, c);
}

void PaintArrow(Icon& i, const Color& c) {
    std::vector<Vector2> head{i.P(64, 116), i.P(18, 62), i.P(110, 62)}; // counter-clockwise
    i.c.Paint(
        [&](Vector2 p) {
            // Head and shaft are joined before painting because they overlap. Painted one after
            // the other with alpha 0.5, the overlap would reach 0.75 and show as a darker band.
            float d = Convex(p, head) - i.L(3);
            return std::min(d, Box(p, i.P(64, 38), {i.L(16), i.L(30)}, i.L(5)));
        },
        c);
}

void PaintPadlock(Icon& i) {
    Color gold = Hex(0xe8b53a), dark = Hex(0x6b4a12), steel = Hex(0xb8bec4);
    // The ring is kept only above y = 74, and two legs carry it down. They stand at 64 ± 26, under
    // the ring's centre line, and are 14 wide like the ring, so the pieces meet flush. The body
    // painted next hides their lower ends.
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

// The handle leans to the right at the top because of its negative angle. Only the head takes the
// passed colour; the wood, outline and edge highlight are fixed.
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
    // The long bed and the cab are joined into one shape, so no outline runs between them. Window
    // and wheels follow because they lie on top.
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

// ---- destructible object icons ------------------------------------------------------------
// The world's objects as the weapon screens show them: the same colours as their models, a warm
// dark outline, light from the upper left.
const unsigned OUTLINE = 0x2e2014;

// The metal wrecks take fillColor; white (the field's default) keeps their world rust.
Color PaintOr(const Color& fill, unsigned fallback) { return fill == Color{1, 1, 1, 1} ? Hex(fallback) : fill; }

// The trunk is painted first and the tiers from bottom to top, each covering the point of the one
// below: the lowest ends at 78 while the next starts at 58.
void PaintPineTree(Icon& i) {
    Color needles = Hex(0x4f7a35), light = Hex(0x6f9e48), bark = Hex(0x6e4a2a), dark = Hex(OUTLINE);
    i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(64, 24), {i.L(10), i.L(16)}, i.L(2)); }, bark, dark, i.L(4));
    struct Tier {
        float bottom, top, half;
    };
    for (Tier t : {Tier{34, 78, 44}, Tier{58, 100, 35}, Tier{82, 120, 25}}) {
        std::vector<Vector2> tri{i.P(64 - t.half, t.bottom), i.P(64 + t.half, t.bottom), i.P(64, t.top)};
        i.c.PaintOutlined([&](Vector2 p) { return Convex(p, tri) - i.L(3); }, needles, dark, i.L(4));
        // The highlight is a smaller triangle that stops at x = 60, left of the middle, which
        // gives the light from the left. Its points run counter-clockwise too, as Convex needs.
        std::vector<Vector2> lit{i.P(64 - t.half + 14, t.bottom + 4), i.P(60, t.bottom + 4), i.P(60, t.top - 14)};
        i.c.Paint([&](Vector2 p) { return Convex(p, lit) - i.L(1); }, light);
    }
}

void PaintBigTree(Icon& i) {
    Color leaves = Hex(0x5c8a3c), shade = Hex(0x4f7a35), light = Hex(0x7aa84f), bark = Hex(0x6e4a2a),
          dark = Hex(OUTLINE);
    // The trunk flares into roots: two convex pieces.
    std::vector<Vector2> stem{i.P(56, 16), i.P(72, 16), i.P(74, 62), i.P(54, 62)};
    std::vector<Vector2> roots{i.P(40, 8), i.P(88, 8), i.P(72, 26), i.P(56, 26)};
    // Convex cannot describe the waisted trunk as one polygon, so min joins the two pieces. The
    // outline then runs round the pair, not between them.
    auto trunkSdf = [&](Vector2 p) { return std::min(Convex(p, stem), Convex(p, roots)) - i.L(2); };
    i.c.PaintOutlined(trunkSdf, bark, dark, i.L(4));
    auto crown = [&](Vector2 p) {
        float d = Circle(p, i.P(64, 78), i.L(30));
        d = std::min(d, Circle(p, i.P(30, 70), i.L(22)));
        d = std::min(d, Circle(p, i.P(98, 70), i.L(22)));
        d = std::min(d, Circle(p, i.P(42, 96), i.L(24)));
        d = std::min(d, Circle(p, i.P(86, 96), i.L(24)));
        return std::min(d, Circle(p, i.P(64, 104), i.L(20)));
    };
    i.c.PaintOutlined(crown, leaves, dark, i.L(4));
    // Shade is the crown, drawn in by one unit to stay clear of the outline, minus a large circle
    // at the upper left. What remains is the lower right: {98, 60} lies about 64 from the circle's
    // centre, beyond its radius of 50, and turns dark.
    i.c.Paint([&](Vector2 p) { return std::max(crown(p) + i.L(1), -Circle(p, i.P(52, 104), i.L(50))); }, shade);
    for (Vector3 b : {Vector3{40, 100, 9}, Vector3{60, 110, 7}, Vector3{28, 78, 6}})
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(b.x, b.y), i.L(b.z)); }, light);
}

void PaintBush(Icon& i) {
    Color leaves = Hex(0x5c8a3c), shade = Hex(0x4f7a35), light = Hex(0x7aa84f), berry = Hex(0xc8503a),
          dark = Hex(OUTLINE);
    auto bush = [&](Vector2 p) {
        float d = Circle(p, i.P(64, 62), i.L(30));
        d = std::min(d, Circle(p, i.P(30, 46), i.L(24)));
        d = std::min(d, Circle(p, i.P(98, 46), i.L(24)));
        d = std::min(d, Circle(p, i.P(46, 36), i.L(20)));
        d = std::min(d, Circle(p, i.P(82, 36), i.L(20)));
        return std::max(d, i.P(0, 20).y - p.y); // sits flat on the ground
    };
    i.c.PaintOutlined(bush, leaves, dark, i.L(4));
    // Works like the big tree's shade: the bush drawn in by one unit, less a circle at the upper
    // left. Leaf highlights and berries go on afterwards so the shade cannot cover them.
    i.c.Paint([&](Vector2 p) { return std::max(bush(p) + i.L(1), -Circle(p, i.P(54, 80), i.L(52))); }, shade);
    for (Vector3 b : {Vector3{44, 70, 8}, Vector3{60, 80, 6}, Vector3{22, 54, 5}})
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(b.x, b.y), i.L(b.z)); }, light);
    for (Vector2 b : {Vector2{76, 66}, Vector2{94, 50}, Vector2{52, 44}, Vector2{82, 36}})
        i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(b.x, b.y), i.L(4.5f)); }, berry, dark, i.L(2));
}

void PaintCrate(Icon& i) {
    Color wood = Hex(0xc8955a), frame = Hex(0x9c6b3c), seam = Hex(0x6e4a2a), nail = Hex(0x4a4e52), dark = Hex(OUTLINE);
    // outer and inner are kept as functions because inner is used again below to clip the seams
    // and the brace to the panel.
    auto outer = [&](Vector2 p) { return Box(p, i.P(64, 62), {i.L(50), i.L(50)}, i.L(5)); };
    auto inner = [&](Vector2 p) { return Box(p, i.P(64, 62), {i.L(36), i.L(36)}, i.L(2)); };
    i.c.PaintOutlined(outer, frame, dark, i.L(4));
    i.c.PaintOutlined(inner, wood, seam, i.L(2.5f));
    // The lines run from 20 to 108 but max with inner cuts them to the panel, 28 to 100. The
    // diagonal brace comes next and covers them where they cross.
    for (float y : {50.0f, 74.0f})
        i.c.Paint([&](Vector2 p) { return std::max(Segment(p, i.P(20, y), i.P(108, y), i.L(1.4f)), inner(p)); }, seam);
    i.c.PaintOutlined(
        [&](Vector2 p) { return std::max(Segment(p, i.P(24, 22), i.P(104, 102), i.L(8)), inner(p) + i.L(1)); }, frame,
        seam, i.L(2.5f));
    for (Vector2 n : {Vector2{22, 20}, Vector2{106, 20}, Vector2{22, 104}, Vector2{106, 104}})
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(n.x, n.y), i.L(3.5f)); }, nail);
}

void PaintBarricade(Icon& i) {
    Color post = Hex(0x6e4a2a), plank = Hex(0xc8955a), grain = Hex(0xa8773f), nail = Hex(0x4a4e52), dark = Hex(OUTLINE);
    for (float x : {28.0f, 100.0f})
        i.c.PaintOutlined(
            [&](Vector2 p) {
                return Box(p, i.P(x, 58), {i.L(10), i.L(48)}, i.L(3));
            },
            post, dark, i.L(4));
    // The plank at -30 degrees is painted second and so lies on top at the crossing.
    for (float a : {30.0f, -30.0f}) {
        i.c.PaintOutlined(
            [&](Vector2 p) {
                return Box(p, i.P(64, 62), {i.L(60), i.L(11)}, i.L(3), a);
            },
            plank, dark, i.L(4));
        float rad = a * Mathf::Deg2Rad;
        // The grain runs along the plank's own direction, from 40 to 8 units left of the middle,
        // so it turns with the angle and stops short of the centre.
        Vector2 dir{std::cos(rad), std::sin(rad)};
        i.c.Paint(
            [&](Vector2 p) { return Segment(p, i.P(64, 64) - dir * i.L(40), i.P(64, 64) - dir * i.L(8), i.L(1.3f)); },
            grain);
    }
    for (Vector2 n : {Vector2{28, 34}, Vector2{100, 34}, Vector2{28, 90}, Vector2{100, 90}})
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(n.x, n.y), i.L(3.5f)); }, nail);
}

void PaintFence(Icon& i) {
    Color rail = Hex(0x9c6b3c), picket = Hex(0xc8955a), grain = Hex(0xa8773f), nail = Hex(0x4a4e52),
          dark = Hex(OUTLINE);
    // The rails go first so that the pickets stand in front. The nails below repeat the heights 40
    // and 84; moving a rail means changing both lists.
    for (float y : {40.0f, 84.0f})
        i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(64, y), {i.L(58), i.L(7)}, i.L(2)); }, rail, dark, i.L(4));
    for (float x : {22.0f, 50.0f, 78.0f, 106.0f}) {
        // Five points make a board with a pointed top. They stay convex and counter-clockwise as
        // long as the tip at 112 is above the shoulders at 100.
        std::vector<Vector2> board{i.P(x - 7, 10), i.P(x + 7, 10), i.P(x + 7, 100), i.P(x, 112), i.P(x - 7, 100)};
        i.c.PaintOutlined([&](Vector2 p) { return Convex(p, board) - i.L(1); }, picket, dark, i.L(3.5f));
        i.c.Paint([&](Vector2 p) { return Segment(p, i.P(x - 2, 20), i.P(x - 2, 70), i.L(1.2f)); }, grain);
        for (float y : {40.0f, 84.0f})
            i.c.Paint([&](Vector2 p) { return Circle(p, i.P(x, y), i.L(3)); }, nail);
    }
}

void PaintLogStack(Icon& i) {
    Color bark = Hex(0x9c6b3c), barkDark = Hex(0x6e4a2a), cut = Hex(0xd8b07a), ring = Hex(0xa8773f),
          dark = Hex(OUTLINE);
    // Ends in a row are 34 apart, twice r, so neighbouring logs just touch. Upper rows are shifted
    // by half that, 17, to rest in the gaps.
    const float r = 17;
    const Vector2 ends[6] = {{24, 26}, {58, 26}, {92, 26}, {41, 56}, {75, 56}, {58, 86}};
    // Bark running back up-right first, so every cut end sits in front of all the bark.
    for (Vector2 e : ends)
        i.c.PaintOutlined([&](Vector2 p) { return Segment(p, i.P(e.x, e.y), i.P(e.x + 10, e.y + 8), i.L(r)); },
                          barkDark, dark, i.L(4));
    // A second loop, not part of the first, so that no bark is painted after a cut face.
    for (Vector2 e : ends) {
        i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(e.x, e.y), i.L(r)); }, bark, dark, i.L(4));
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(e.x, e.y), i.L(r - 5)); }, cut);
        i.c.Paint([&](Vector2 p) { return std::fabs(Circle(p, i.P(e.x, e.y), i.L(7))) - i.L(1.3f); }, ring);
        i.c.Paint([&](Vector2 p) { return Circle(p, i.P(e.x, e.y), i.L(2.5f)); }, ring);
    }
}

void PaintTirePile(Icon& i) {
    Color rubber = Hex(0x2b2b2b), tread = Hex(0x474747), shine = Hex(0x5c5c5c), hole = Hex(0x111111),
          dark = Hex(0x151515);
    // One entry per tyre from the bottom up; the small differences in xs make the pile uneven. The
    // step of 26 equals a tyre's full height, so the outlines overlap.
    const float ys[3] = {24, 50, 76}, xs[3] = {62, 67, 61};
    for (int k = 0; k < 3; ++k) {
        Vector2 c = i.P(xs[k], ys[k]);
        i.c.PaintOutlined([&](Vector2 p) { return Box(p, c, {i.L(46), i.L(13)}, i.L(11)); }, rubber, dark, i.L(3));
        // Seven blocks 12 units apart reach 36 to either side, within the tyre's half width of 46.
        for (int t = -3; t <= 3; ++t)
            i.c.Paint(
                [&](Vector2 p) {
                    return Box(p, c + Vector2{t * i.L(12), 0}, {i.L(2.5f), i.L(8)}, i.L(1.2f));
                },
                tread);
        i.c.Paint(
            [&](Vector2 p) {
                return Segment(p, c + Vector2{-i.L(34), i.L(8)}, c + Vector2{-i.L(12), i.L(8)}, i.L(1.6f));
            },
            shine);
    }
    // The top tyre shows its face: a flattened ring round the hole.
    Vector2 top = i.P(xs[2], 89);
    auto ellipse = [&](Vector2 p, float rx, float ry) {
        // |q| - 1 over its gradient: close to the true distance near the edge, so the rim stays sharp.
        Vector2 q = (p - top) / Vector2{rx, ry};
        // The floors here and in the next line prevent a division by zero at the centre. On the
        // long axis the result is exact: 50 units out with rx 45, len is 1.111 and the gradient
        // 1/45, which gives 5.
        float len = std::max(glm::length(q), 1e-4f);
        return (len - 1) / std::max(glm::length(q / (len * Vector2{rx, ry})), 1e-6f);
    };
    i.c.PaintOutlined([&](Vector2 p) { return ellipse(p, i.L(45), i.L(15)); }, rubber, dark, i.L(3));
    i.c.Paint([&](Vector2 p) { return std::fabs(ellipse(p, i.L(34), i.L(10.5f))) - i.L(1.5f); }, tread);
    i.c.Paint([&](Vector2 p) { return ellipse(p, i.L(22), i.L(6.5f)); }, hole);
}

void PaintWreckedCar(Icon& i, const Color& fill) {
    // fill changes the body colour only; rust patches, cabin, glass and wheels stay as listed.
    Color body = PaintOr(fill, 0x8a5a44), rust = Hex(0x6a3f2e), cabin = Hex(0x7d8288), glass = Hex(0x2d3a44),
          crack = Hex(0xc4c9ce), rubber = Hex(0x2b2b2b), hub = Hex(0x7d8288), dark = Hex(0x1e140c);
    std::vector<Vector2> roof{i.P(26, 56), i.P(98, 56), i.P(84, 86), i.P(44, 92)}; // dented, leaning back
    i.c.PaintOutlined([&](Vector2 p) { return Convex(p, roof) - i.L(3); }, cabin, dark, i.L(4));
    std::vector<Vector2> rear{i.P(36, 60), i.P(60, 60), i.P(60, 84), i.P(46, 86)};
    std::vector<Vector2> front{i.P(68, 60), i.P(90, 60), i.P(80, 80), i.P(68, 82)};
    i.c.Paint([&](Vector2 p) { return Convex(p, rear) - i.L(1); }, glass);
    i.c.Paint([&](Vector2 p) { return Convex(p, front) - i.L(1); }, glass);
    // The cracks spread from one point in the front window, {78, 68}, to four ends.
    for (Vector2 end : {Vector2{70, 78}, Vector2{84, 72}, Vector2{72, 62}, Vector2{86, 62}})
        i.c.Paint([&](Vector2 p) { return Segment(p, i.P(78, 68), i.P(end.x, end.y), i.L(1.3f)); }, crack);
    // Painted after the cabin, so the body hides the cabin's lower edge. It is kept as a function
    // because the rust patches are clipped to it, one unit inside the edge.
    auto shell = [&](Vector2 p) { return Box(p, i.P(64, 44), {i.L(58), i.L(16)}, i.L(8), -3); };
    i.c.PaintOutlined(shell, body, dark, i.L(4));
    for (Vector3 r : {Vector3{30, 50, 7}, Vector3{96, 38, 9}, Vector3{60, 36, 5}})
        i.c.Paint([&](Vector2 p) { return std::max(Circle(p, i.P(r.x, r.y), i.L(r.z)), shell(p) + i.L(1)); }, rust);
    i.c.Paint([&](Vector2 p) { return Segment(p, i.P(64, 58), i.P(63, 34), i.L(1.5f)); }, dark);
    // Wheels come after the shell because they stand in front of its lower edge.
    i.c.PaintOutlined([&](Vector2 p) { return Circle(p, i.P(34, 28), i.L(14)); }, rubber, dark, i.L(3));
    i.c.Paint([&](Vector2 p) { return Circle(p, i.P(34, 28), i.L(5.5f)); }, hub);
    // The front wheel is flat.
    i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(96, 22), {i.L(16), i.L(9)}, i.L(8)); }, rubber, dark, i.L(3));
    i.c.Paint([&](Vector2 p) { return Circle(p, i.P(96, 25), i.L(5)); }, hub);
}

void PaintContainer(Icon& i, const Color& fill) {
    Color body = PaintOr(fill, 0x8a5a44), rib = Hex(0x6a3f2e), lit = Hex(0xa87458), trim = Hex(0x7d8288),
          bolt = Hex(0xc4c9ce), dark = Hex(0x1e140c);
    auto shell = [&](Vector2 p) { return Box(p, i.P(64, 60), {i.L(58), i.L(36)}, i.L(4)); };
    i.c.PaintOutlined(shell, body, dark, i.L(4));
    // Seven pairs from x = 16 to 82, each a dark strip with a lighter one to its left for the
    // relief. The loop stops there to leave the right end free for the door.
    for (float x = 16; x <= 84; x += 11) {
        i.c.Paint([&](Vector2 p) { return Box(p, i.P(x + 2, 60), {i.L(2.5f), i.L(26)}, i.L(1)); }, rib);
        i.c.Paint([&](Vector2 p) { return Box(p, i.P(x - 2, 60), {i.L(1.5f), i.L(26)}, i.L(1)); }, lit);
    }
    for (float y : {92.0f, 28.0f})
        i.c.PaintOutlined([&](Vector2 p) { return Box(p, i.P(64, y), {i.L(58), i.L(4)}, i.L(2)); }, trim, dark, i.L(2));
    // Door end: locking bars with their handles.
    for (float x : {98.0f, 112.0f}) {
        i.c.PaintOutlined(
            [&](Vector2 p) {
                return Box(p, i.P(x, 60), {i.L(2.5f), i.L(28)}, i.L(1));
            },
            trim, dark, i.L(1.5f));
        i.c.PaintOutlined(
            [&](Vector2 p) {
                return Box(p, i.P(x - 4, 54), {i.L(5), i.L(3)}, i.L(1));
            },
            bolt, dark, i.L(1.5f));
    }
    i.c.Paint([&](Vector2 p) { return Segment(p, i.P(92, 32), i.P(92, 88), i.L(1.5f)); }, dark);
}

} // namespace

// ---- ProceduralSprite ----------------------------------------------------------------------
ProceduralSprite::ProceduralSprite() = default;
// Defined here, where Texture2D is a complete type, as deleting the owned texture requires.
ProceduralSprite::~ProceduralSprite() = default;

namespace {
// Shared by every ProceduralSprite. While it is empty, Generate neither reads nor writes a cache.
std::string spriteCacheFolder;

// A cached picture: the RGBA8 pixels of the sprite's size.
bool ReadCached(const std::string& file, Texture2D& t, int w, int h) {
    std::vector<std::uint8_t> px;
    // The file has no size of its own, so its length is compared with 4 bytes per pixel. A missing
    // file or a wrong length returns false before the texture is touched, and the caller paints
    // instead.
    if (!ReadCacheFile(file, px) || px.size() != static_cast<std::size_t>(w) * h * 4) return false;
    t.Resize(w, h);
    std::copy(px.begin(), px.end(), t.Data());
    t.Apply();
    return true;
}

void WriteCached(const std::string& file, const Texture2D& t) {
    WriteCacheFile(file, t.Data(), static_cast<std::size_t>(t.width()) * t.height() * 4);
}
} // namespace

// Affects later Generate calls only; a sprite that is already painted is left as it is.
void ProceduralSprite::SetCacheFolder(std::string folder) { spriteCacheFolder = std::move(folder); }

void ProceduralSprite::Generate() {
    // The limits apply to local copies, so the width and height fields keep their values. A width
    // of 3000 is painted, and cached, as 2048.
    int w = std::clamp(width, 1, 2048), h = std::clamp(height, 1, 2048);
    std::string cacheFile;
    if (!spriteCacheFolder.empty()) {
        // This file's build time stands for the painter's version.
        static constexpr char PAINTER[] = __DATE__ " " __TIME__;
        // The key chains the build time, the integers and the floats. Whatever input changes the
        // pixels has to be in these arrays, or an old picture would be returned for new settings.
        // Rebuilding this source changes the key, so earlier files are no longer found.
        std::uint64_t key = CacheHash(PAINTER, sizeof PAINTER);
        const int ints[] = {static_cast<int>(shape), w, h};
        const float floats[] = {radius,      borderWidth,    thickness,      fillColor.r,    fillColor.g,   fillColor.b,
                                fillColor.a, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a};
        key = CacheHash(floats, sizeof floats, CacheHash(ints, sizeof ints, key));
        char name[32];
        // Sixteen hex digits, the extension and the terminator take 22 of the 32 characters.
        std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(key));
        cacheFile = spriteCacheFolder + "/" + name;
        if (!owned) owned = std::make_unique<Texture2D>();
        if (ReadCached(cacheFile, *owned, w, h)) {
            // The cache holds pixels only, so the border is worked out again. It must match what
            // Paint sets, which is why both use RoundedRectSlice.
            border = Vector4{0};
            if (shape == Shape::RoundedRect) border = Vector4{RoundedRectSlice(w, h)};
            Finish(w, h);
            return;
        }
    }
    Paint(w, h);
    if (!cacheFile.empty()) WriteCached(cacheFile, *owned);
}

// The nine-slice border: the corner radius plus one pixel for the soft edge, rounded up. A 64×64
// sprite with radius 10 gets 11. Radius 40 is first cut to 31 and the result capped at 31, which
// leaves a middle of 2 pixels to stretch.
float ProceduralSprite::RoundedRectSlice(int w, int h) const {
    float half = std::min(w, h) * 0.5f;
    float r = std::clamp(radius, 0.0f, half - 1);
    return std::min(std::ceil(r + 1), half - 1);
}

// Needs owned to exist and hold the final pixels. texture refers to the object owned holds, and
// rect covers the whole picture.
void ProceduralSprite::Finish(int w, int h) {
    owned->SetName(GetName().empty() ? "ProceduralSprite" : GetName());
    texture = owned.get();
    rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

void ProceduralSprite::Paint(int w, int h) {
    Canvas c(w, h);
    border = Vector4{0};
    float half = std::min(w, h) * 0.5f;
    Vector2 centre{w * 0.5f, h * 0.5f};
    switch (shape) {
    case Shape::RoundedRect: {
        float r = std::clamp(radius, 0.0f, half - 1);
        float b = std::clamp(borderWidth, 0.0f, half - 1);
        // Leaves room for the outline and half a pixel of soft edge: at 64 wide with a border of 4
        // the fill reaches 27.5 and the outline 31.5. The inner radius is r - b because growing
        // the shape by b adds it back, so the outer corner has radius r.
        Vector2 halfSize{w * 0.5f - b - 0.5f, h * 0.5f - b - 0.5f};
        c.PaintOutlined([&](Vector2 p) { return Box(p, centre, halfSize, std::max(0.0f, r - b)); }, fillColor,
                        outlineColor, b);
        border = Vector4{RoundedRectSlice(w, h)};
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
        // The radius of the band's middle line, placed so that the outline ends half a pixel
        // inside the texture. With half 32, border 2 and thickness 8 it is 25.5: the band spans
        // 21.5 to 29.5 and the outline reaches 31.5.
        float mid = half - b - t * 0.5f - 0.5f;
        c.PaintOutlined([&](Vector2 p) { return std::fabs(Circle(p, centre, mid)) - t * 0.5f; }, fillColor,
                        outlineColor, b);
        break;
    }
    default: {
        // The 128 grid is fitted to the shorter side and centred along the longer one. A 256×128
        // texture keeps scale 1 and starts the grid at x = 64.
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
            // Icons that take a colour get fillColor. The icon painters do not read radius,
            // borderWidth, thickness or outlineColor, although these still count in the cache key.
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
        case Shape::PineTree:
            PaintPineTree(icon);
            break;
        case Shape::BigTree:
            PaintBigTree(icon);
            break;
        case Shape::Bush:
            PaintBush(icon);
            break;
        case Shape::Crate:
            PaintCrate(icon);
            break;
        case Shape::Barricade:
            PaintBarricade(icon);
            break;
        case Shape::Fence:
            PaintFence(icon);
            break;
        case Shape::LogStack:
            PaintLogStack(icon);
            break;
        case Shape::TirePile:
            PaintTirePile(icon);
            break;
        case Shape::WreckedCar:
            PaintWreckedCar(icon, fillColor);
            break;
        case Shape::Container:
            PaintContainer(icon, fillColor);
            break;
        // A shape with no painter leaves the canvas transparent, and the texture is still made
        // from it.
        default:
            break;
        }
    }
    }
    // The texture object is created once and refilled on later calls, so pointers to it stay valid
    // when the sprite is painted again.
    if (!owned) owned = std::make_unique<Texture2D>();
    c.CopyTo(*owned);
    Finish(w, h);
}

void ProceduralSprite::Fields(FieldVisitor& f) {
    // The painted texture is this sprite's own, not a content asset: it is never written out.
    Ref<Texture2D> painted = texture;
    // texture is cleared just for the base call and put back right after, so saving leaves the
    // sprite as it was. On loading it is left alone, since Generate at the end sets it anew.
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
    // Has to come last: painting depends on the fields read above.
    if (f.IsLoading()) Generate();
}

} // namespace Engine
