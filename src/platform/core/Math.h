// Maths types and helpers with the engine's conventions: Y up, +Z forward, +X right
// (left-handed), angles in degrees, Euler angles applied Z, then X, then Y.
//
// Sections: types · constants · scalar helpers · vector helpers · rotations · Rect, Ray, Bounds
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine {

// ---- types -------------------------------------------------------------------------------
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat; // glm's constructor order is (w, x, y, z)
using Matrix4 = glm::mat4;
using Color = glm::vec4;      // r, g, b, a in 0..1; glm exposes .r .g .b .a

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
Color ToColor(Color32 c);
Color32 ToColor32(const Color& c);
// "#rrggbb" or "#rrggbbaa"; false when the text is not of that form.
bool ParseHexColor(const char* text, Color& out);

// ---- constants ---------------------------------------------------------------------------
namespace Vec3 {
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
} // namespace Vec3

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Yellow{1, 0.92f, 0.016f, 1};
} // namespace Colors

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

// ---- scalar helpers ----------------------------------------------------------------------
namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);          // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);   // clamped; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference, degrees
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float Sign(float v);                            // 1 for v >= 0, else -1
bool Approximately(float a, float b);
// Rounds halves to the even neighbour (12.5 -> 12, 13.5 -> 14), as the original platform does.
int RoundToInt(float v);
float Round(float v);
int FloorToInt(float v);
int CeilToInt(float v);
} // namespace Mathf

// ---- vector helpers ----------------------------------------------------------------------
namespace VectorMath {
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);            // zero for vectors shorter than 1e-5
Vector2 Normalized(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
float Distance(const Vector2& a, const Vector2& b);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t); // t clamped
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
float Angle(const Vector3& from, const Vector3& to);        // unsigned, degrees
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
float Angle(const Vector2& from, const Vector2& to);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = 1e30f);
} // namespace VectorMath

// ---- rotations ---------------------------------------------------------------------------
namespace Rotation {
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
Vector3 EulerAngles(const Quaternion& q);        // each in 0..360
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +Z looks along forward and whose +Y leans towards up; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::Up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t); // t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);                // degrees
Quaternion Inverse(const Quaternion& q);
} // namespace Rotation

// ---- Rect, Ray, Bounds -------------------------------------------------------------------
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1}; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void Encapsulate(const Vector3& p);
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& other) const;
};

} // namespace Engine
