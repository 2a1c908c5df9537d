// The container's object-creation service: copies of templates that receive their services
// (Construct injection) before they join the scene, like the scene's own objects. Pools and
// factories take it through their Construct method or constructor.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace Engine {

class IInstantiator {
public:
    virtual ~IInstantiator() = default;

    // Under `parent` with the original's local pose; without a parent, as a root of the
    // container's scene at the original's world pose.
    virtual GameObject* InstantiatePrefab(const GameObject& original, Transform* parent) = 0;
    // At a world position and rotation, under `parent` when given.
    virtual GameObject* InstantiatePrefab(const GameObject& original, const Vector3& position,
                                          const Quaternion& rotation, Transform* parent) = 0;
    // Copies the component's object; returns the copy's matching component.
    virtual Object* InstantiateComponentCopy(const Component& component, const Vector3* position,
                                             const Quaternion* rotation, Transform* parent) = 0;

    GameObject* InstantiatePrefab(const GameObject& original) { return InstantiatePrefab(original, nullptr); }

    template <class T>
    T* InstantiatePrefabForComponent(const T& component, Transform* parent = nullptr) {
        auto* c = dynamic_cast<const Component*>(&component);
        return c ? dynamic_cast<T*>(InstantiateComponentCopy(*c, nullptr, nullptr, parent)) : nullptr;
    }
    template <class T>
    T* InstantiatePrefabForComponent(const T& component, const Vector3& position, const Quaternion& rotation,
                                     Transform* parent = nullptr) {
        auto* c = dynamic_cast<const Component*>(&component);
        return c ? dynamic_cast<T*>(InstantiateComponentCopy(*c, &position, &rotation, parent)) : nullptr;
    }
};

} // namespace Engine
