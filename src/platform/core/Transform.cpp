/*
 * Stores a local position, rotation and scale per object and derives the world matrix and rotation
 * lazily. Setters write local values and call MarkDirty, which flags the subtree; world getters
 * call UpdateWorld, which recomputes through the parents when needed. World setters convert to the
 * parent's space first, so the local values remain the only source. A parent's children list owns
 * the child objects, while a root belongs to its Scene, so the hierarchy methods move ownership,
 * the parent pointer, the scene and the active state in a fixed order.
 */
#include "platform/core/Transform.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform::Transform() = default;
Transform::~Transform() = default;

// ---- local values --------------------------------------------------------------------------
Vector3 Transform::localEulerAngles() const { return Rotation::EulerAngles(localRot); }
void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, since the matrix conversion and the inverses used here expect a pure
    // rotation.
    localRot = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Rotation::Euler(d)); }
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPos = p;
    localRot = glm::normalize(q);
    MarkDirty();
}

// ---- world values --------------------------------------------------------------------------
void Transform::MarkDirty() {
    if (dirty) return; // a dirty transform's descendants are dirty already
    dirty = true;
    for (auto& child : children) child->transform->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    // Applied right to left: scale first, then rotation, then translation.
    Matrix4 local = glm::translate(Matrix4(1), localPos) * glm::mat4_cast(localRot) * glm::scale(Matrix4(1), localScl);
    if (parentTransform) {
        // The parent is refreshed first, so a clean transform never sits below a dirty one.
        // MarkDirty relies on this when it stops early.
        parentTransform->UpdateWorld();
        worldMatrix = parentTransform->worldMatrix * local;
        // Rotation is tracked apart from the matrix, because a matrix with scale in it can't be
        // read back directly as a rotation.
        worldRot = parentTransform->worldRot * localRot;
    } else {
        worldMatrix = local;
        worldRot = localRot;
    }
    dirty = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    UpdateWorld();
    return Vector3(worldMatrix[3]);
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}
Vector3 Transform::eulerAngles() const { return Rotation::EulerAngles(rotation()); }
Vector3 Transform::lossyScale() const {
    // A plain product per axis that ignores rotations between the levels, so it is approximate
    // when a rotated child sits under a non-uniformly scaled parent.
    return parentTransform ? parentTransform->lossyScale() * localScl : localScl;
}

void Transform::SetPosition(const Vector3& p) {
    localPos = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local, giving inverse(parent) * q.
    localRot = glm::normalize(parentTransform ? glm::inverse(parentTransform->rotation()) * q : q);
    MarkDirty();
}
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Rotation::Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vec3::Forward; }
Vector3 Transform::right() const { return rotation() * Vec3::Right; }
Vector3 Transform::up() const { return rotation() * Vec3::Up; }
void Transform::SetForward(const Vector3& d) { SetRotation(Rotation::LookRotation(d, Vec3::Up)); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
// Rotation only, so the length of d is kept. TransformVector below also applies scale.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the matrix's translation has no effect, unlike the w = 1 used for points.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0));
}

void Transform::Translate(const Vector3& d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const Vector3& e, Space relativeTo) {
    Quaternion q = Rotation::Euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRot * q);
    else
        SetRotation(q * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Rotation::AngleAxis(degrees, axis);
    // Turns the offset from the pivot and adds the pivot back. With the pivot at the origin, 180
    // degrees about Y takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (VectorMath::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Rotation::LookRotation(d, worldUp));
}

// ---- hierarchy -----------------------------------------------------------------------------
Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children[index]->transform;
}

int Transform::GetSiblingIndex() const {
    if (parentTransform) {
        auto& list = parentTransform->children;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->transform == this) return static_cast<int>(i);
    } else if (Scene* s = gameObject()->scene()) {
        for (int i = 0; i < s->rootCount(); ++i)
            if (s->GetRoot(i) == gameObject()) return i;
    }
    return 0;
}

namespace {
void MoveWithin(std::vector<std::unique_ptr<GameObject>>& list, GameObject* item, int index) {
    int from = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) from = static_cast<int>(i);
    if (from < 0) return;
    // Clamped to the last slot, which is still a valid insert position once the item is erased.
    index = std::max(0, std::min(index, static_cast<int>(list.size()) - 1));
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index is the final position after removal: moving A to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    list.insert(list.begin() + index, std::move(owned));
}
} // namespace

void Transform::SetSiblingIndex(int index) {
    if (parentTransform)
        MoveWithin(parentTransform->children, gameObject(), index);
    else if (Scene* s = gameObject()->scene())
        MoveWithin(s->roots, gameObject(), index);
}
// Any index past the end is clamped by MoveWithin, so a very large one means last.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Walks one name per level: "a/b" looks for a child "a", then for "b" below it. The first match at
// a level is taken with no backtracking, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : t->children)
            if (child->GetName() == part) {
                next = child->transform;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which also lets SetParent reject parenting to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == ancestor) return true;
    return false;
}

std::string Transform::GetPath() const {
    std::string path = GetName();
    for (const Transform* t = parentTransform; t; t = t->parentTransform) path = t->GetName() + "/" + path;
    return path;
}

// Hands ownership to the caller and clears the parent pointer. The scene and active state are left
// for the caller to settle.
std::unique_ptr<GameObject> Transform::Release(GameObject* child) {
    for (auto it = children.begin(); it != children.end(); ++it)
        if (it->get() == child) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            children.erase(it);
            owned->transform->parentTransform = nullptr;
            return owned;
        }
    return nullptr;
}

GameObject* Transform::AdoptChild(std::unique_ptr<GameObject> child, bool worldPositionStays) {
    GameObject* go = child.get();
    if (go->transform->parentTransform || go->scene()) {
        Log::Error("AdoptChild expects a detached object: " + go->GetName(), go);
        return nullptr;
    }
    // A detached object has no parent, so its local values are also its world values.
    Vector3 wp = go->transform->localPos;
    Quaternion wr = go->transform->localRot;
    children.push_back(std::move(child));
    go->transform->parentTransform = this;
    go->transform->dirty = false; // MarkDirty must not stop early
    go->transform->MarkDirty();
    if (worldPositionStays) {
        go->transform->SetPosition(wp);
        go->transform->SetRotation(wr);
    }
    if (Scene* s = gameObject()->scene()) {
        // The scene is set on the whole subtree before activation, so callbacks already find their
        // objects in it.
        go->SetSceneRecursive(s);
        if (go->activeInHierarchy()) go->CascadeActivate();
    }
    return go;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (newParent == parentTransform) return;
    // Moving below a descendant would create a cycle, and the walks up the parents would never
    // end.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Can't make " + go->GetName() + " a child of its own descendant " + newParent->GetName(), go);
        return;
    }
    Scene* oldScene = go->scene();
    // Without a new parent the object becomes a root of the scene it is already in.
    Scene* newScene = newParent ? newParent->gameObject()->scene() : oldScene;
    if (!newParent && !oldScene) {
        Log::Error("Can't make " + go->GetName() + " a root: it is not in a scene", go);
        return;
    }
    // State and world values are read before Release, which clears the parent pointer they depend
    // on.
    bool wasActive = oldScene && go->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (parentTransform)
        owned = parentTransform->Release(go);
    else if (oldScene)
        owned = oldScene->Release(go);
    // Neither a parent nor a scene owned the object, so there is no ownership to move.
    if (!owned) {
        Log::Error("Can't re-parent " + go->GetName() + ": a detached root belongs to whoever built it", go);
        return;
    }
    if (newParent) {
        newParent->children.push_back(std::move(owned));
        parentTransform = newParent;
    } else {
        newScene->InsertRoot(std::move(owned), false);
        parentTransform = nullptr;
    }
    if (newScene != oldScene) go->SetSceneRecursive(newScene);
    // Cleared so that MarkDirty runs in full and reaches the descendants under the new parent.
    dirty = false;
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parentTransform ? parentTransform->lossyScale() : Vector3(1);
        // Divides the old world scale by the new parent's: 6 under a parent scale of 2 gives 3. A
        // zero parent axis keeps the world value to avoid dividing by zero.
        localScl = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
    }
    bool nowActive = go->scene() && go->activeInHierarchy();
    // Callbacks run last, with the hierarchy settled, and only when the active state changed;
    // moving between two active parents runs none.
    if (!wasActive && nowActive)
        go->CascadeActivate();
    else if (wasActive && !nowActive)
        go->CascadeDeactivate();
}

void Transform::Fields(FieldVisitor& f) {
    f("localPosition", localPos);
    f("localRotation", localRot);
    f("localScale", localScl);
    // Loading writes the fields directly and bypasses the setters, so normalizing and marking the
    // subtree dirty are done here.
    if (f.IsLoading()) {
        localRot = glm::normalize(localRot);
        dirty = false;
        MarkDirty();
    }
}

} // namespace Engine
