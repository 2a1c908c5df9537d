// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// hierarchy itself (a transform owns its children's game objects, in sibling order).
// World values are computed from the parent chain and cached until a local value changes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // ---- local values
    const Vector3& localPosition() const { return localPos; }
    const Quaternion& localRotation() const { return localRot; }
    const Vector3& localScale() const { return localScl; }
    Vector3 localEulerAngles() const;
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // ---- world values
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const; // world +Z of this transform
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& direction); // rotates so that forward points along direction

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const; // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;    // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vec3::Up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::Up) { LookAt(target.position(), worldUp); }

    // ---- hierarchy
    Transform* parent() const { return parentTransform; }
    Transform* root() const;
    // Moves this object under `parent` (nullptr: root of its scene). With worldPositionStays
    // the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const; // true for itself too
    // Path of names from the root, "Root/Child/Leaf".
    std::string GetPath() const;
    // Takes ownership of a detached object (one not in a scene or tree yet) as the last child.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child, bool worldPositionStays = false);

    // Local position, rotation (Euler degrees in content) and scale.
    void Fields(FieldVisitor& f) override;

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    void MarkDirty();
    void UpdateWorld() const;
    std::unique_ptr<GameObject> Release(GameObject* child);

    Transform* parentTransform = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    Vector3 localPos{0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScl{1};
    mutable Matrix4 worldMatrix{1};
    mutable Quaternion worldRot{1, 0, 0, 0};
    mutable bool dirty = true;
};

} // namespace Engine
