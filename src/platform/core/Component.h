// Component: behaviour attached to a GameObject, with the engine's lifecycle.
//
// Order of callbacks: Awake (when the object is first active in the scene) → OnEnable →
// Start (before the component's first Update) → FixedUpdate / Update / LateUpdate every frame
// → OnDisable → OnDestroy. Objects that are not in a scene (templates, objects being built)
// receive no callbacks until they join one.
//
// Only components that override Update, FixedUpdate, LateUpdate or the application callbacks
// stay in the per-frame lists: the base versions remove the component the first time they
// run, so a component without such an override costs nothing after its first frame.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    World* world() const; // null while the object is not in a scene

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    const std::string& GetName() const override;
    void SetName(std::string name) override;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;

    // Physics notifications (raised by the physics module for components of both objects).
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    // Application notifications, delivered to every enabled component that overrides them.
    virtual void OnApplicationFocus(bool hasFocus);
    virtual void OnApplicationPause(bool paused);
    virtual void OnApplicationQuit();

    bool HasAwoken() const { return awoken; }
    bool HasStarted() const { return started; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void DestroyNow() override;

private:
    friend class GameObject;
    friend class World;
    friend class Transform;

    enum Callback : std::uint8_t { UPDATE = 1, FIXED_UPDATE = 2, LATE_UPDATE = 4, APPLICATION = 8 };
    enum List { LIST_UPDATE, LIST_FIXED, LIST_LATE, LIST_APP, LIST_START, LIST_COUNT };

    GameObject* owner = nullptr;
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool enabledState = false; // OnEnable ran and OnDisable has not
    std::uint8_t overrides = UPDATE | FIXED_UPDATE | LATE_UPDATE | APPLICATION;
    int slots[LIST_COUNT] = {-1, -1, -1, -1, -1};
};

} // namespace Engine
