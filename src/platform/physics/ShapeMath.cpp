// Sections: helpers · segment distances · contacts · rays · bounds
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using Kind = ColliderShape::Kind;

// A box takes, on each world axis, the sum of its own axes' absolute parts scaled by their half
// extents. A box with half extents 1 turned 45 degrees about one axis therefore gets extents of
// about 1.414 on the other two.
Bounds ColliderShape::GetBounds() const {
    Bounds b;
    if (kind == Kind::Box) {
        Vector3 e{0};
        for (int i = 0; i < 3; ++i)
            e += glm::abs(axes[i]) * halfExtents[i];
        b.center = p0;
        b.extents = e;
    } else {
        // The round kinds are a core segment p0p1 grown by radius. A core from y 0 to y 2 with
        // radius 0.5 spans y -0.5 to 2.5, which gives centre 1 and extent 1.5.
        Vector3 lo = glm::min(p0, p1) - Vector3(radius), hi = glm::max(p0, p1) + Vector3(radius);
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
    }
    return b;
}

namespace ShapeMath {
namespace {

// ---- helpers -------------------------------------------------------------------------------
bool IsRound(const ColliderShape& s) { return s.kind != Kind::Box; }

// The dot products undo the box's rotation only while its axes are unit length and perpendicular
// to each other; FromBoxLocal is the inverse under the same condition.
Vector3 ToBoxLocal(const ColliderShape& box, const Vector3& p) {
    Vector3 d = p - box.p0;
    return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}
Vector3 FromBoxLocal(const ColliderShape& box, const Vector3& l) {
    return box.p0 + box.axes[0] * l.x + box.axes[1] * l.y + box.axes[2] * l.z;
}
// Gives 0 for a point inside the box, so it can't tell how deep the point lies; RoundBox handles
// that case by itself.
float SqDistanceLocalPointBox(const Vector3& l, const Vector3& h) {
    Vector3 c = glm::clamp(l, -h, h);
    Vector3 d = l - c;
    return glm::dot(d, d);
}

// ---- segment distances ---------------------------------------------------------------------
// Parameter of the point of segment a0a1 (box-local) nearest to the box; the squared distance
// is convex along the segment, so a golden-section search finds the minimum.
float SegmentBoxParameter(const Vector3& a0, const Vector3& a1, const Vector3& h) {
    Vector3 d = a1 - a0;
    // A core without length is a single point, so 0 is as good as any other parameter.
    if (glm::dot(d, d) < 1e-12f) return 0.0f;
    // This ratio satisfies g * g = 1 - g, so after each narrowing one inner sample lands where the
    // new interval needs it and only the other is evaluated again.
    const float g = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = SqDistanceLocalPointBox(a0 + d * x1, h), f2 = SqDistanceLocalPointBox(a0 + d * x2, h);
    // Forty rounds shrink the interval to about 4e-9 of its length, finer than a float resolves
    // near 1.
    for (int i = 0; i < 40; ++i) {
        // Equal samples keep the lower part, so a segment running parallel to a face settles
        // towards a0.
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = SqDistanceLocalPointBox(a0 + d * x1, h);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = SqDistanceLocalPointBox(a0 + d * x2, h);
        }
    }
    float best = (lo + hi) * 0.5f;
    // The ends are candidates too (the search never evaluates them exactly).
    float fb = SqDistanceLocalPointBox(a0 + d * best, h);
    if (SqDistanceLocalPointBox(a0, h) <= fb) best = 0.0f, fb = SqDistanceLocalPointBox(a0, h);
    // The far end must be strictly nearer to win; on a tie the earlier choice stays.
    if (SqDistanceLocalPointBox(a1, h) < fb) best = 1.0f;
    return best;
}

// ---- contacts ------------------------------------------------------------------------------
bool RoundRound(const ColliderShape& a, const ColliderShape& b, float margin, Contact& out) {
    float s, t;
    ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, s, t);
    Vector3 pa = a.p0 + (a.p1 - a.p0) * s, pb = b.p0 + (b.p1 - b.p0) * t;
    Vector3 d = pa - pb;
    float dist = std::sqrt(glm::dot(d, d));
    // Radii of 0.5 and 0.5 with the cores 0.8 apart give depth 0.2. At 1.2 apart the depth is
    // -0.2, which is a contact only when margin is at least 0.2.
    float depth = a.radius + b.radius - dist;
    if (depth < -margin) return false;
    // Cores that meet or cross give no direction to divide out, so Up stands in and the normal
    // stays unit length.
    out.normal = dist > 1e-6f ? d / dist : Vec3::Up;
    out.depth = depth;
    out.point = pb + out.normal * b.radius;
    return true;
}

// Works in the box's own frame, where the nearest box point is a plain clamp. A core outside the
// box is pushed along the line from that point; a core that reaches into it has no such line and
// leaves through a face.
bool RoundBox(const ColliderShape& a, const ColliderShape& box, float margin, Contact& out) {
    const Vector3& h = box.halfExtents;
    Vector3 l0 = ToBoxLocal(box, a.p0), l1 = ToBoxLocal(box, a.p1);
    float t = SegmentBoxParameter(l0, l1, h);
    Vector3 lp = l0 + (l1 - l0) * t;
    Vector3 lc = glm::clamp(lp, -h, h);
    Vector3 d = lp - lc;
    float sq = glm::dot(d, d);
    // This is a squared length, so the limit is a distance of 1e-6; below it the direction would
    // be mostly rounding error.
    if (sq > 1e-12f) {
        float dist = std::sqrt(sq);
        float depth = a.radius - dist;
        if (depth < -margin) return false;
        Vector3 ln = d / dist;
        out.normal = glm::normalize(box.axes[0] * ln.x + box.axes[1] * ln.y + box.axes[2] * ln.z);
        out.depth = depth;
        out.point = FromBoxLocal(box, lc);
        // One coordinate beyond its half extent means the nearest point is in a face, two mean an
        // edge and three a corner.
        int outside = (std::fabs(lp.x) > h.x) + (std::fabs(lp.y) > h.y) + (std::fabs(lp.z) > h.z);
        out.onEdge = outside >= 2;
        return true;
    }
    // The core is inside the box: push out through the face that needs the least travel for
    // the whole core to leave it.
    float best = 1e30f;
    int bestAxis = 1;
    float bestSign = 1.0f;
    for (int i = 0; i < 3; ++i)
        for (float s : {1.0f, -1.0f}) {
            // The end that lies farthest behind the face decides the travel. With h 1 and ends at
            // 0.2 and 0.5, the positive face needs 1 - 0.2 = 0.8 and the negative one 1 + 0.5 =
            // 1.5.
            float need = h[i] - std::min(s * l0[i], s * l1[i]);
            if (need < best) best = need, bestAxis = i, bestSign = s;
        }
    out.normal = box.axes[bestAxis] * bestSign;
    // Moving the core to the face still leaves the rounding inside, hence the added radius.
    out.depth = best + a.radius;
    Vector3 onFace = lp;
    onFace[bestAxis] = bestSign * h[bestAxis];
    out.point = FromBoxLocal(box, onFace);
    return true;
}

// Separating-axis test of two boxes; the axis of least overlap is the contact normal.
bool BoxBox(const ColliderShape& a, const ColliderShape& b, float margin, Contact& out) {
    Vector3 t = b.p0 - a.p0;
    float bestOverlap = 1e30f;
    Vector3 bestAxis = Vec3::Up;
    auto radiusAlong = [](const ColliderShape& s, const Vector3& axis) {
        return std::fabs(glm::dot(s.axes[0], axis)) * s.halfExtents.x +
               std::fabs(glm::dot(s.axes[1], axis)) * s.halfExtents.y +
               std::fabs(glm::dot(s.axes[2], axis)) * s.halfExtents.z;
    };
    // One axis with a gap wider than margin proves the boxes apart and ends the whole test. The
    // axis is scaled to unit length first, because overlaps along different axes are compared as
    // distances.
    auto test = [&](Vector3 axis) {
        float len = glm::length(axis);
        if (len < 1e-5f) return true; // parallel edges: covered by the face axes
        axis /= len;
        float overlap = radiusAlong(a, axis) + radiusAlong(b, axis) - std::fabs(glm::dot(t, axis));
        if (overlap < -margin) return false;
        // The strict comparison keeps the earlier axis on a tie, and the face axes run before the
        // edge pairs, so a face normal is preferred to an equal edge one.
        if (overlap < bestOverlap) {
            bestOverlap = overlap;
            bestAxis = glm::dot(t, axis) > 0.0f ? -axis : axis; // from b towards a
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i]) || !test(b.axes[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axes[i], b.axes[j]))) return false;
    out.normal = bestAxis;
    out.depth = bestOverlap;
    // The corner of a that reaches deepest into b.
    Vector3 p = a.p0;
    // Steps from a's centre against the normal along each of its axes. When an axis is
    // perpendicular to the normal both ends are equally deep, and the sign test just picks one.
    for (int i = 0; i < 3; ++i)
        p -= a.axes[i] * (a.halfExtents[i] * (glm::dot(a.axes[i], bestAxis) > 0 ? 1.0f : -1.0f));
    out.point = p;
    return true;
}

// ---- rays ----------------------------------------------------------------------------------
// Entry distance of a ray into a sphere whose centre is c; the origin is known to be outside.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    // With a unit direction the quadratic's leading factor is 1 and b is half its linear term. An
    // origin 5 in front of a sphere of radius 1 gives b -5, cc 24, disc 1 and t 4.
    Vector3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

} // namespace

void ClosestSegmentSegment(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1, float& s,
                           float& t) {
    // Solves for the nearest points of the two lines, clamps s, derives t from it and, if t leaves
    // 0..1, clamps t and derives s again. Segments without length are split off first because a
    // and e are divisors; Raycast and ClosestPoint rely on this by passing a point twice.
    Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
        return;
    }
    if (a <= eps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = glm::dot(d1, r);
    if (e <= eps) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = glm::dot(d1, d2);
    float denom = a * e - b * b;
    // Parallel segments have no single answer, so s starts at 0 and the steps below correct it.
    // For x 0..2 at y 0 and x 3..5 at y 1, t comes out as -1.5, is clamped to 0, and s becomes 1.
    s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

bool ComputeContact(const ColliderShape& a, const ColliderShape& b, float margin, Contact& out) {
    if (IsRound(a) && IsRound(b)) return RoundRound(a, b, margin, out);
    if (IsRound(a)) return RoundBox(a, b, margin, out);
    if (IsRound(b)) {
        // RoundBox takes the round shape first, so the arguments are swapped and the result is
        // turned back below.
        if (!RoundBox(b, a, margin, out)) return false;
        out.onEdge = false;
        // Seen from a: the normal turns round and the point moves to b's surface.
        out.normal = -out.normal;
        Vector3 onA = out.point;
        // Going from the box's surface along the turned normal by depth ends on the round shape's
        // surface; a negative depth steps across the gap instead.
        out.point = onA + out.normal * out.depth;
        return true;
    }
    return BoxBox(a, b, margin, out);
}

bool Overlaps(const ColliderShape& a, const ColliderShape& b) {
    Contact c;
    // The margin lets shapes up to 1e-5 apart count as touching, so rounding does not break a
    // resting contact.
    return ComputeContact(a, b, TOUCH_EPSILON, c);
}

bool Raycast(const ColliderShape& s, const Vector3& o, const Vector3& d, float maxDistance, float& distance,
             Vector3& normal) {
    if (s.kind == Kind::Box) {
        Vector3 lo = ToBoxLocal(s, o);
        Vector3 ld{glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
        const Vector3& h = s.halfExtents;
        // The comparisons are strict, so an origin exactly on a face is not inside and can still
        // hit at distance 0.
        if (std::fabs(lo.x) < h.x && std::fabs(lo.y) < h.y && std::fabs(lo.z) < h.z) return false;
        // The ray's stretch inside the box is narrowed one axis at a time; starting at maxDistance
        // makes a farther hit end as an empty stretch.
        float tmin = 0.0f, tmax = maxDistance;
        int axis = -1;
        float sign = 1.0f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces never crosses them, and dividing by its
            // near-zero part would blow up.
            if (std::fabs(ld[i]) < 1e-12f) {
                if (lo[i] < -h[i] || lo[i] > h[i]) return false;
                continue;
            }
            float inv = 1.0f / ld[i];
            float t1 = (-h[i] - lo[i]) * inv, t2 = (h[i] - lo[i]) * inv;
            float sgn = -1.0f;
            // Normally the negative face is entered first: h 1, origin -3 and direction 1 give 2
            // and 4. A ray going the other way swaps them and enters by the positive face.
            if (t1 > t2) std::swap(t1, t2), sgn = 1.0f;
            if (t1 > tmin) tmin = t1, axis = i, sign = sgn;
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (axis < 0) { // the origin lies on the surface
            float best = 1e30f;
            for (int i = 0; i < 3; ++i) {
                float gap = h[i] - std::fabs(lo[i]);
                if (gap < best) best = gap, axis = i, sign = lo[i] >= 0 ? 1.0f : -1.0f;
            }
        }
        distance = tmin;
        normal = s.axes[axis] * sign;
        return true;
    }
    // Sphere and capsule: the end spheres and the cylinder between them.
    float sp, tq;
    ClosestSegmentSegment(s.p0, s.p1, o, o, sp, tq);
    Vector3 core = s.p0 + (s.p1 - s.p0) * sp;
    if (glm::dot(o - core, o - core) < s.radius * s.radius) return false;
    float best = maxDistance;
    bool hit = false;
    Vector3 bestNormal{0};
    float t;
    // An entry into an end sphere that lies within the cylinder is replaced below by the
    // cylinder's earlier one.
    for (const Vector3* c : {&s.p0, &s.p1})
        if (RaySphere(o, d, *c, s.radius, t) && t <= best) {
            best = t;
            hit = true;
            bestNormal = glm::normalize(o + d * t - *c);
        }
    Vector3 axis = s.p1 - s.p0;
    float len = glm::length(axis);
    if (len > 1e-6f) {
        Vector3 u = axis / len;
        Vector3 w = o - s.p0;
        // Dropping the parts along the axis turns the cylinder into a circle seen end on.
        Vector3 dp = d - u * glm::dot(d, u), wp = w - u * glm::dot(w, u);
        float A = glm::dot(dp, dp), B = 2.0f * glm::dot(wp, dp), C = glm::dot(wp, wp) - s.radius * s.radius;
        float disc = B * B - 4.0f * A * C;
        // A near-zero A means the ray runs along the axis, where only the end spheres can be hit.
        if (A > 1e-12f && disc >= 0.0f) {
            t = (-B - std::sqrt(disc)) / (2.0f * A);
            // The quadratic describes an endless cylinder; hits beyond the core's ends belong to
            // the spheres.
            float along = glm::dot(w + d * t, u);
            if (t >= 0.0f && t <= best && along >= 0.0f && along <= len) {
                best = t;
                hit = true;
                bestNormal = glm::normalize(o + d * t - (s.p0 + u * along));
            }
        }
    }
    if (!hit) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

Vector3 ClosestPoint(const ColliderShape& s, const Vector3& p) {
    if (s.kind == Kind::Box) return FromBoxLocal(s, glm::clamp(ToBoxLocal(s, p), -s.halfExtents, s.halfExtents));
    float sp, tq;
    ClosestSegmentSegment(s.p0, s.p1, p, p, sp, tq);
    Vector3 core = s.p0 + (s.p1 - s.p0) * sp;
    Vector3 d = p - core;
    float len = glm::length(d);
    // A point inside the shape is returned as it is, which also keeps a zero length out of the
    // division.
    return len <= s.radius ? p : core + d * (s.radius / len);
}

} // namespace ShapeMath
} // namespace Engine
