/*
 * Builds scene objects, tears them down and runs their components' lifecycle callbacks. SetActive
 * and AddComponent wake and enable components once an object is active in a scene; DestroyNow runs
 * the closing callbacks, then takes the object from its owner and deletes it. Callbacks may change
 * the tree or destroy objects, so the cascades work on snapshots and test the state again after
 * user code has run. The flags awoken and enabledState are set before the callback they stand for,
 * so nested cascades don't repeat it.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace Engine {

// Takes the raw pointer before ownership of t moves into components. The transform lands at index
// 0, which the destructor relies on.
GameObject::GameObject(std::string name, std::unique_ptr<Transform> t) : transform(t.get()) {
    SetName(std::move(name));
    t->owner = this;
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children (owned by the transform) go first, then the other components, the transform last.
    transform->children.clear();
    while (components.size() > 1) components.pop_back();
    components.clear();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), std::make_unique<Transform>()));
}

GameObject* GameObject::CreateChild(Transform* parent, std::string name) {
    return parent->AdoptChild(CreateDetached(std::move(name)));
}

World* GameObject::world() const { return ownerScene ? &ownerScene->world() : nullptr; }

GameObject* GameObject::ParentObject() const {
    Transform* p = transform->parent();
    return p ? p->gameObject() : nullptr;
}

// Walks up to the root on each call; nothing is cached, so a flag changed on an ancestor counts at
// once.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (!g->activeFlag) return false;
    return true;
}

// Compares the effective state before and after the flag flips. Under an inactive parent both are
// false, so only the flag changes, and the parent's own activation later picks the object up.
void GameObject::SetActive(bool active) {
    if (activeFlag == active) return;
    bool was = ownerScene && activeInHierarchy();
    activeFlag = active;
    if (!ownerScene) return;
    bool now = activeInHierarchy();
    if (!was && now)
        CascadeActivate();
    else if (was && !now)
        CascadeDeactivate();
}

// In a detached or inactive object the component is only stored; CascadeActivate wakes it later.
// Otherwise it is attached before Awake runs, so Awake can already query its siblings.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = this;
    components.push_back(std::move(component));
    if (ownerScene && activeInHierarchy() && !IsDestroyRequested()) {
        World& w = ownerScene->world();
        c->awoken = true;
        c->Awake();
        // Awake may have destroyed or disabled the component, switched the object off, or enabled
        // the component through a nested cascade. IsAlive comes first because the other tests read
        // c.
        if (IsAlive(c) && c->enabledSelf && !c->enabledState && activeInHierarchy()) {
            c->enabledState = true;
            w.RegisterComponent(c);
            c->OnEnable();
        }
    }
    return c;
}

// A component of a derived class does not match here, unlike in GetComponent, which uses
// dynamic_cast.
Component* GameObject::GetComponentExact(const std::type_info& type) const {
    for (auto& c : components)
        if (typeid(*c) == type && !c->IsDestroyRequested()) return c.get();
    return nullptr;
}

// Changes only the scene pointers; no lifecycle callback runs from here.
void GameObject::SetSceneRecursive(Scene* scene) {
    ownerScene = scene;
    for (auto& child : transform->children) child->SetSceneRecursive(scene);
}

namespace {
// The objects a cascade visits, held as Refs while their callbacks run (which may destroy them
// or start cascades of their own). Every cascade keeps its span at the top of one stack per
// thread that keeps its capacity, so pooled objects taken and returned allocate nothing.
template <class T> class Snapshot {
public:
    Snapshot() : base(Stack().size()) {}
    // Drops this snapshot's own span and keeps what lies below. With 3 outer items, a nested
    // snapshot has base 3, adds its own and shrinks the stack back to 3. This needs snapshots to
    // end in reverse order of creation, as scopes do.
    ~Snapshot() { Stack().resize(base); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    void Add(T* item) { Stack().emplace_back(item); }
    std::size_t size() const { return Stack().size() - base; }
    // By index, as nested cascades may grow the stack meanwhile.
    T* Get(std::size_t i) const { return Stack()[base + i].Get(); }

private:
    static std::vector<Ref<T>>& Stack() {
        thread_local std::vector<Ref<T>> stack;
        return stack;
    }
    std::size_t base;
};
} // namespace

// Wakes and enables this object's components in order, then descends, so a parent's callbacks come
// before those of its children.
void GameObject::CascadeActivate() {
    if (!ownerScene || IsDestroyRequested()) return;
    World& w = ownerScene->world();
    {
        Snapshot<Component> snapshot;
        for (auto& c : components) snapshot.Add(c.get());
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            Component* c = snapshot.Get(i);
            // Tested for each component, as the callbacks of an earlier one may have destroyed it
            // or deactivated the object.
            if (!c || c->IsDestroyRequested() || !activeInHierarchy()) continue;
            if (!c->awoken) {
                c->awoken = true;
                c->Awake();
            }
            if (snapshot.Get(i) && c->enabledSelf && !c->enabledState && activeInHierarchy()) {
                c->enabledState = true;
                w.RegisterComponent(c);
                c->OnEnable();
            }
        }
    }
    Snapshot<GameObject> kids;
    for (auto& child : transform->children) kids.Add(child.get());
    for (std::size_t i = 0; i < kids.size(); ++i) {
        GameObject* child = kids.Get(i);
        // A callback may have moved the child to another parent or switched it off since the
        // snapshot was taken.
        if (child && child->activeFlag && child->transform->parent() == transform && activeInHierarchy())
            child->CascadeActivate();
    }
}

void GameObject::CascadeDeactivate() {
    // Raised before the callbacks, and also for objects without an enabled component.
    deactivations++;
    World* w = world();
    {
        Snapshot<Component> snapshot;
        for (auto& c : components) snapshot.Add(c.get());
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            Component* c = snapshot.Get(i);
            if (!c || !c->enabledState) continue;
            // awoken stays set, so a later activation calls OnEnable without a second Awake.
            c->enabledState = false;
            if (w) w->UnregisterComponent(c);
            c->OnDisable();
        }
    }
    Snapshot<GameObject> kids;
    for (auto& child : transform->children) kids.Add(child.get());
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (GameObject* child = kids.Get(i); child && child->activeFlag) child->CascadeDeactivate();
}

void GameObject::RunDestroyCallbacks() {
    std::vector<GameObject*> subtree;
    Walk(true, [&](const GameObject& g) {
        subtree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    bool wasActive = ownerScene && activeInHierarchy();
    // The whole subtree is marked before the first callback, so AddComponent and CascadeActivate
    // wake nothing new in it.
    for (GameObject* g : subtree) g->destroyRequested = true;
    if (wasActive) {
        // OnDisable for everything that was enabled, then OnDestroy for everything awoken.
        for (GameObject* g : subtree) {
            g->deactivations++;
            for (auto& c : g->components)
                if (c->enabledState) {
                    c->enabledState = false;
                    if (World* w = g->world()) w->UnregisterComponent(c.get());
                    c->OnDisable();
                }
        }
    }
    // Runs for inactive objects too, since their components may have been awoken earlier. Those
    // never awoken get no OnDestroy, and clearing awoken first keeps it to one call.
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components.size(); ++i) {
            Component* c = g->components[i].get();
            c->destroyRequested = true;
            if (c->enabledState) { // enabled inside an inactive parent during teardown
                c->enabledState = false;
                if (World* w = g->world()) w->UnregisterComponent(c);
            }
            if (c->awoken) {
                c->awoken = false;
                c->OnDestroy();
            }
        }
}

// The callbacks run while the object is still linked to its parent and scene. A parent transform
// is asked for ownership before the scene, which is asked only for objects without a parent.
void GameObject::DestroyNow() {
    RunDestroyCallbacks();
    std::unique_ptr<GameObject> self;
    if (Transform* p = transform->parent())
        self = p->Release(this);
    else if (ownerScene)
        self = ownerScene->Release(this);
    if (!self) {
        Log::Error("Can't destroy " + GetName() + ": a detached root belongs to whoever built it", this);
        return;
    }
    // self deletes the object and its subtree here
}

} // namespace Engine
