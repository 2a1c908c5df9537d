// World-space geometry of one collider: what queries, contacts and the navmesh builder see.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

namespace Engine {

struct ColliderShape {
    enum class Kind : std::uint8_t { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    // Sphere: p0 == p1 == centre. Capsule: centres of the two end spheres. Box: p0 = centre.
    Vector3 p0{0}, p1{0};
    float radius = 0.0f;                                      // sphere and capsule
    Vector3 axes[3] = {Vec3::Right, Vec3::Up, Vec3::Forward}; // box: unit axes in world space
    Vector3 halfExtents{0};                                   // box, along axes

    Vector3 Center() const { return (p0 + p1) * 0.5f; }
    // Axis-aligned world bounds.
    Bounds GetBounds() const;
};

} // namespace Engine
