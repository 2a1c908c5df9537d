// Colliders: sphere, box and capsule shapes on a game object, on the object's layer, scaled
// by the transform's lossy scale (a sphere by its largest axis, a capsule's radius by the
// largest of its two cross axes). A collider joins the physics world while it is enabled on an
// active object. Shape values are read again at every transform sync, so edits to the fields
// take effect at the next fixed step or frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsTypes.h"

namespace Engine {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0.6f;   // 0..1, averaged with the other collider's
    float bounciness = 0.0f; // 0..1, averaged with the other collider's

    // The Rigidbody on the same game object, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape as it is now.
    Bounds bounds() const;
    // The shape in world space as it is now (not as the physics world last synced it).
    ColliderShape GetWorldShape() const;
    // Nearest point of the shape to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    // Ray against this collider alone; a ray starting inside does not hit.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    bool IsRegistered() const { return proxy >= 0; }

    void Fields(FieldVisitor& f) override;

protected:
    // World shape from the transform; the shape kinds implement it.
    virtual void BuildShape(const Transform& t, ColliderShape& out) const = 0;
    // The shape's own values (centre, sizes, axis) in at most SHAPE_PARAMS floats; a sync skips
    // a collider whose values and transform did not change.
    static constexpr int SHAPE_PARAMS = 8;
    virtual void ShapeParams(float* out) const = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    int proxy = -1; // slot in the physics world while registered
};

class SphereCollider final : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    void Fields(FieldVisitor& f) override;

protected:
    void BuildShape(const Transform& t, ColliderShape& out) const override;
    void ShapeParams(float* out) const override;
};

// Oriented by the transform's rotation.
class BoxCollider final : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1};
    void Fields(FieldVisitor& f) override;

protected:
    void BuildShape(const Transform& t, ColliderShape& out) const override;
    void ShapeParams(float* out) const override;
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f; // end to end, including both caps
    int direction = 1;   // axis of the capsule: 0 = X, 1 = Y, 2 = Z
    void Fields(FieldVisitor& f) override;

protected:
    void BuildShape(const Transform& t, ColliderShape& out) const override;
    void ShapeParams(float* out) const override;
};

} // namespace Engine
