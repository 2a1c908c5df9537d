// GameObject: a named node of the scene hierarchy with a layer, an active flag, a Transform
// and ordered components. Kept thin on purpose; behaviour lives in components.
//
// Component queries walk in hierarchy order (depth-first pre-order) and return copies, so a
// caller may change the hierarchy while it walks a result.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    // A new object that is not in any scene yet (templates and objects under construction).
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    template <class TTransform>
    static std::unique_ptr<GameObject> CreateDetachedWith(std::string name) {
        return std::unique_ptr<GameObject>(new GameObject(std::move(name), std::make_unique<TTransform>()));
    }
    // A detached object whose transform is of a derived kind (a RectTransform for UI).
    static std::unique_ptr<GameObject> CreateDetachedWith(std::string name, std::unique_ptr<Transform> transform) {
        return std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
    }
    // New object as the last child of `parent` (in the parent's scene or detached tree).
    static GameObject* CreateChild(Transform* parent, std::string name);

    ~GameObject() override;

    Transform* const transform;
    int layer = 0;
    std::string tag;

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Scene* scene() const { return ownerScene; }
    World* world() const;
    bool IsInScene() const { return ownerScene != nullptr; }
    // Counts how often the object left the active hierarchy; routines use it to end with it.
    std::uint32_t DeactivationCount() const { return deactivations; }

    // ---- components
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
        return out;
    }
    // Component whose exact run-time type is `type`.
    Component* GetComponentExact(const std::type_info& type) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        AppendComponentsInChildren(out, includeInactive);
        return out;
    }
    // Appends to `out`: a caller that keeps its vector across calls allocates nothing.
    template <class T> void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        Walk(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
            return true;
        });
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (g->activeInHierarchy() || g == this)
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Pre-order walk of this object and its descendants; `visit` returns false to stop.
    // Inactive objects (and their subtrees) are skipped unless includeInactive. Recursive so
    // that a walk allocates nothing (hierarchies are shallow).
    template <class F> void Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return;
        WalkFrom(*this, includeInactive, visit);
    }

    GameObject* ParentObject() const;

protected:
    void DestroyNow() override;

private:
    template <class F> static bool WalkFrom(const GameObject& g, bool includeInactive, F& visit) {
        if (!visit(g)) return false;
        for (int i = 0; i < g.transform->childCount(); ++i) {
            const GameObject* child = g.transform->GetChild(i)->gameObject();
            if ((includeInactive || child->activeFlag) && !WalkFrom(*child, includeInactive, visit)) return false;
        }
        return true;
    }

    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class World;
    GameObject(std::string name, std::unique_ptr<Transform> transform);

    void SetSceneRecursive(Scene* scene);
    // Lifecycle cascades over this subtree (objects that are active in the hierarchy).
    void CascadeActivate();
    void CascadeDeactivate();
    void RunDestroyCallbacks();

    std::vector<std::unique_ptr<Component>> components;
    Scene* ownerScene = nullptr;
    bool activeFlag = true;
    std::uint32_t deactivations = 0;
};

// ---- Component shortcuts ------------------------------------------------------------------
template <class T> T* Component::GetComponent() const { return owner ? owner->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return owner ? owner->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent() const {
    return owner ? owner->GetComponentInParent<T>() : nullptr;
}

} // namespace Engine
