/*
 * Supplies the engine's colour conversion, scalar, vector, rotation and box maths. The layers
 * build on one another: the angle helpers rest on Repeat, the vector SmoothDamp runs the scalar
 * one per axis, and AngleAxis and LookRotation turn Normalized's zero result for tiny input into
 * the identity rotation. No function keeps hidden state; SmoothDamp carries its velocity through a
 * reference that the caller must pass back in on the next step.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Engine {

Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color32 ToColor32(const Color& c) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

bool ParseHexColor(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so the six-digit form is opaque: "#ff8000" fills 255, 128, 0 and leaves
    // v[3] alone. out is written only after all pairs parse.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char part[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        unsigned long x = std::strtoul(part, &end, 16);
        if (end != part + 2) return false;
        v[i] = static_cast<unsigned>(x);
    }
    out = ToColor(Color32{static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                          static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3])});
    return true;
}

namespace Mathf {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Floor rather than truncation brings negative input into range: Repeat(-30, 360) is -30 + 360 =
// 330. The clamp catches rounding that lands just outside; length must not be 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The result lies in (-180, 180]: from 10 to 350, Repeat gives 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Steps towards current + d, not the raw target, so it takes the short way round: 350 towards 10
// by 5 gives 355. A step past 360 is not wrapped back.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring (Game Programming Gems 4, 1.10).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    // Limits the gap the spring sees: with maxSpeed 5 and smoothTime 0.2, a gap of 10 counts as 1.
    // The true goal stays in original for the overshoot test.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Both comparisons agree when the step passes the goal from either side. The result then snaps
    // to the goal, which makes velocity 0; the floor under deltaTime avoids 0 / 0 on a zero-length
    // step that starts at the goal.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = (result - original) / std::max(deltaTime, 1e-6f);
    }
    return result;
}
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000. The Epsilon term keeps
    // it above zero, without which two zeros would fail the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); } // default FE_TONEAREST: halves to even
float Round(float v) { return std::nearbyint(v); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
} // namespace Mathf

namespace VectorMath {
float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0);
}
Vector2 Normalized(const Vector2& v) {
    float m = std::sqrt(glm::dot(v, v));
    return m > 1e-5f ? v / m : Vector2(0);
}
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Distance(const Vector2& a, const Vector2& b) { return std::sqrt(glm::dot(a - b, a - b)); }
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = Magnitude(d);
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < Mathf::Epsilon) return v;
    return v - n * (glm::dot(v, n) / sq);
}
Vector3 Project(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < Mathf::Epsilon) return Vector3(0);
    return n * (glm::dot(v, n) / sq);
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}
// The cross product gives the turning side: from +Z to +X it points up, so about Up the angle is
// +90, and the reverse turn gives -90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    Vector3 c = glm::cross(from, to);
    return glm::dot(axis, c) < 0.0f ? -a : a;
}
float Angle(const Vector2& from, const Vector2& to) { return Angle(Vector3(from, 0), Vector3(to, 0)); }
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    Vector3 r;
    for (int i = 0; i < 3; ++i) r[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return r;
}
} // namespace VectorMath

namespace Rotation {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = VectorMath::Normalized(axis);
    if (n == Vector3(0)) return IdentityRotation();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}
Quaternion Euler(float x, float y, float z) {
    // EulerAngles takes its formulas from this product, so changing the order here breaks that
    // round trip.
    return AngleAxis(y, Vec3::Up) * AngleAxis(x, Vec3::Right) * AngleAxis(z, Vec3::Forward);
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }
Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[c][r].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];
    float x, y, z;
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    x = std::asin(sx);
    // Away from x = ±90 degrees both atan2 arguments share a positive cos(x), which cancels. Near
    // the poles it vanishes and only a combination of y and z can be recovered, so z becomes 0 and
    // y takes the whole turn: Euler(90, 50, 20) reads back as (90, 30, 0).
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = VectorMath::Normalized(forward);
    if (z == Vector3(0)) return IdentityRotation();
    Vector3 x = glm::cross(up, z);
    // The cross product also vanishes for a zero up. Below this length Normalized would return
    // zero and the matrix would have no x axis.
    if (VectorMath::SqrMagnitude(x) < 1e-10f) {
        // forward parallel to up: pick any perpendicular axis
        x = glm::cross(std::fabs(z.y) < 0.9f ? Vec3::Up : Vec3::Right, z);
    }
    x = VectorMath::Normalized(x);
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = VectorMath::Normalized(from), b = VectorMath::Normalized(to);
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return IdentityRotation();
    // Opposite vectors have no unique axis, and the formula at the end would collapse to zero, so
    // this makes a half turn about a perpendicular axis; Up serves when a lies along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vec3::Right, a);
        if (VectorMath::SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vec3::Up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 axis = glm::cross(a, b);
    // With w = 1 + cos and a vector part of length sin, normalising yields the half-angle
    // quaternion without trigonometry: at 90 degrees (1, axis) becomes (0.707, 0.707 axis).
    return glm::normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence fabs. Angles under about 0.16 degrees count as 0,
    // which lets RotateTowards finish exactly on its target.
    float d = std::fabs(glm::dot(a, b));
    d = std::min(d, 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
} // namespace Rotation

// A default Bounds already holds the origin, so adding (4, 0, 0) to one gives centre 2 and extent
// 2 on x. Set center to the first point to avoid that.
void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

} // namespace Engine
