// Sections: collider base · shapes · hit and collision accessors
#include "platform/physics/Collider.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- collider base -------------------------------------------------------------------------
Rigidbody* Collider::attachedRigidbody() const { return GetComponent<Rigidbody>(); }

// Builds afresh on each call, so bounds, ClosestPoint and Raycast all see field edits at once.
// Without a transform it returns the default shape, a sphere of radius 0 at the origin.
ColliderShape Collider::GetWorldShape() const {
    ColliderShape s;
    if (const Transform* t = transform()) BuildShape(*t, s);
    return s;
}

Bounds Collider::bounds() const { return GetWorldShape().GetBounds(); }

Vector3 Collider::ClosestPoint(const Vector3& p) const { return ShapeMath::ClosestPoint(GetWorldShape(), p); }

// The direction may have any length: (0,0,5) becomes (0,0,1), so maxDistance and hit.distance are
// in world units. A zero direction misses, and hit is left untouched on a miss.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 dir = VectorMath::Normalized(ray.direction);
    if (dir == Vector3(0)) return false;
    float t;
    Vector3 n;
    if (!ShapeMath::Raycast(GetWorldShape(), ray.origin, dir, maxDistance, t, n)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.distance = t;
    hit.normal = n;
    hit.point = ray.origin + dir * t;
    return true;
}

void Collider::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("isTrigger", isTrigger);
    f("friction", friction);
    f("bounciness", bounciness);
}

void Collider::OnEnable() {
    if (Physics* p = Physics::Of(this)) p->Register(this);
}

// Reaches the module through GetModule and tests the pointer, as the world or its physics module
// may be absent here.
void Collider::OnDisable() {
    if (World* w = world())
        if (Physics* p = w->GetModule<Physics>()) p->Unregister(this);
}

// ---- shapes --------------------------------------------------------------------------------
namespace {
Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }
} // namespace

void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center);
    f("radius", radius);
}

// A sphere cannot stretch, so the largest scale axis wins: radius 0.5 under scale (1,3,2) gives
// 1.5. Absolute values keep mirrored objects and negative radii positive.
void SphereCollider::BuildShape(const Transform& t, ColliderShape& out) const {
    Vector3 s = AbsScale(t);
    out.kind = ColliderShape::Kind::Sphere;
    out.p0 = out.p1 = t.TransformPoint(center);
    out.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
}

// Every field BuildShape reads must be written here too, since SyncProxy compares these floats to
// decide whether to rebuild the shape.
void SphereCollider::ShapeParams(float* out) const {
    out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius;
}

void BoxCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center);
    f("size", size);
}

// The axes take only the rotation and stay unit length; scale goes into halfExtents. Size (2,1,1)
// under scale (3,1,1) gives half extents (3,0.5,0.5).
void BoxCollider::BuildShape(const Transform& t, ColliderShape& out) const {
    Quaternion r = t.rotation();
    out.kind = ColliderShape::Kind::Box;
    out.p0 = out.p1 = t.TransformPoint(center);
    out.axes[0] = r * Vec3::Right;
    out.axes[1] = r * Vec3::Up;
    out.axes[2] = r * Vec3::Forward;
    out.halfExtents = glm::abs(size) * AbsScale(t) * 0.5f;
    out.radius = 0.0f;
}

void BoxCollider::ShapeParams(float* out) const {
    out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = size.x, out[4] = size.y, out[5] = size.z;
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("direction", direction);
}

void CapsuleCollider::BuildShape(const Transform& t, ColliderShape& out) const {
    static const Vector3 units[3] = {Vec3::Right, Vec3::Up, Vec3::Forward};
    // direction is a plain editable int; the clamp keeps it a valid index into s and units.
    int d = std::clamp(direction, 0, 2);
    Vector3 s = AbsScale(t);
    float along = s[d];
    // The modulo picks the two axes other than d: for d = 1 they are 2 and 0.
    float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    out.kind = ColliderShape::Kind::Capsule;
    out.radius = std::fabs(radius) * across;
    // Height includes both caps, so the radius comes off each half: height 2 and radius 0.5 at
    // scale 1 leave 0.5. With x scaled by 3 the radius is 1.5, the difference is negative and half
    // becomes 0, which makes the capsule a sphere.
    float half = std::max(0.0f, std::fabs(height) * along * 0.5f - out.radius);
    Vector3 c = t.TransformPoint(center);
    Vector3 axis = t.rotation() * units[d];
    out.p0 = c - axis * half;
    out.p1 = c + axis * half;
}

void CapsuleCollider::ShapeParams(float* out) const {
    out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius, out[4] = height;
    out[5] = static_cast<float>(direction);
}

// ---- hit and collision accessors -----------------------------------------------------------
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }
// Falls back to layer 0 without a collider or game object, as Physics::Impl::LayerOf does.
int Collision::layer() const {
    GameObject* go = gameObject();
    return go ? go->layer : 0;
}

} // namespace Engine
