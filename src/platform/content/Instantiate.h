// Instantiate: deep copies of object trees (scene objects or prefabs).
//
// A copy has every component of every object of the tree with its serialised fields (copied
// through the components' Fields), the active flags, layers, tags, transforms (derived kinds
// included) and enabled flags. References that point inside the copied tree go to the
// corresponding copies; references outside it stay as they were. The root is named
// "<name>(Clone)", as the engine always did. A copy joins the world only when it is complete,
// so its Awake/OnEnable run once, with every field set.
//
// Where the copy goes: under `parent` when one is given; otherwise a root of the active scene of
// the original's world, or of the world that InstallContent set up (prefabs are in no world).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace Engine {

class Scene;
class World;

// Original object (game object or component) → its copy.
using CloneMap = std::unordered_map<const Object*, Object*>;

// A complete copy that is not in any scene yet (the container injects it before it joins).
// Components whose type is not registered cannot be made and are left out (with an error).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original, CloneMap* map = nullptr);

// Sets a detached object's local pose so that, once it is attached under `parent` (or as a
// root when parent is null), its world position and rotation are the given ones.
void SetDetachedPose(GameObject& detached, const Vector3& position, const Quaternion& rotation,
                     const Transform* parent);

// Puts a detached object under `parent` (keeping its local pose) or, without a parent, as the
// last root of `scene`; its lifecycle starts if the place is in a scene. Null (logged) when
// there is nowhere to put it.
GameObject* AttachDetached(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene);

// The scene a copy of `original` goes to when it gets no parent (see above); null when none.
Scene* DefaultSceneFor(const GameObject& original);

// Copy at the original's world position and rotation, as a root.
GameObject* Instantiate(const GameObject& original);
// Copy under `parent`: keeps the original's local pose, or its world pose with worldSpace.
GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace = false);
// Copy at a world position and rotation, under `parent` when given.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

namespace ContentDetail {
// Instantiates the component's object; returns the copy of `component` itself.
Object* InstantiateComponent(const Component& component, const Vector3* position, const Quaternion* rotation,
                             Transform* parent, bool instantiateInWorldSpace);
} // namespace ContentDetail

// Copies a component's whole object and returns the copy's matching component.
template <class T>
    requires(!std::is_same_v<T, GameObject>)
T* Instantiate(const T& component) {
    auto* c = dynamic_cast<const Component*>(&component);
    return c ? dynamic_cast<T*>(ContentDetail::InstantiateComponent(*c, nullptr, nullptr, nullptr, false)) : nullptr;
}
template <class T>
    requires(!std::is_same_v<T, GameObject>)
T* Instantiate(const T& component, Transform* parent, bool instantiateInWorldSpace = false) {
    auto* c = dynamic_cast<const Component*>(&component);
    return c ? dynamic_cast<T*>(ContentDetail::InstantiateComponent(*c, nullptr, nullptr, parent, instantiateInWorldSpace))
             : nullptr;
}
template <class T>
    requires(!std::is_same_v<T, GameObject>)
T* Instantiate(const T& component, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    auto* c = dynamic_cast<const Component*>(&component);
    return c ? dynamic_cast<T*>(ContentDetail::InstantiateComponent(*c, &position, &rotation, parent, false)) : nullptr;
}

// Sets (or clears) the world whose active scene receives copies without a parent when the
// original is in no world. InstallContent does this; the world's content module clears it.
void SetDefaultInstantiateWorld(World* world);
World* DefaultInstantiateWorld();

} // namespace Engine
