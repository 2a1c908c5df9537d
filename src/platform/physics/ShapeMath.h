// Geometry of collider shapes (internal to the physics module): contacts, overlaps, rays.
#pragma once

#include "platform/physics/ColliderShape.h"

namespace Engine::ShapeMath {

// Distances below this count as touching.
inline constexpr float TOUCH_EPSILON = 1e-5f;

struct Contact {
    Vector3 normal{0, 1, 0}; // unit, from b towards a: moving a by normal·depth separates them
    float depth = 0.0f;      // > 0 penetrating, < 0 separated by -depth
    Vector3 point{0};        // on or near b's surface
    bool onEdge = false;     // the point lies on an edge or corner of box b, not inside a face
};

// Contact of a against b; false when they are farther apart than margin.
bool ComputeContact(const ColliderShape& a, const ColliderShape& b, float margin, Contact& out);
// True when the shapes overlap or touch.
bool Overlaps(const ColliderShape& a, const ColliderShape& b);
// Ray (unit direction) against the shape; false when missed, beyond maxDistance, or when the
// origin is inside the shape.
bool Raycast(const ColliderShape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& distance,
             Vector3& normal);
Vector3 ClosestPoint(const ColliderShape& s, const Vector3& p);

// Closest points of segments p0p1 and q0q1: parameters s, t in 0..1.
void ClosestSegmentSegment(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1, float& s,
                           float& t);

} // namespace Engine::ShapeMath
