/*
 * Creates bound services on first need, hands them out by contract type, ticks them and destroys
 * those it owns. A lookup goes from the contract to its binding, whose creation may resolve
 * further services through the same container before it returns. Copies of game objects take a
 * fixed path: clone detached, set the pose, inject, and only then attach to a parent or scene.
 */
#include "platform/inject/DiContainer.h"

#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/inject/Inject.h"

namespace Engine {

// The three reporters are plain functions so that the header's templates can log without including
// Log.h.
void InjectDetail::ReportNotConstructible(const std::string& typeName, const char* why) {
    Log::Error("DiContainer: can't create " + typeName + ": " + why);
}

void InjectDetail::ReportCreateFailed(const std::string& typeName, const std::string& missing) {
    Log::Error("DiContainer: can't create " + typeName + ": nothing is bound to " + missing);
}

void InjectDetail::ReportNullInstance(const std::string& typeName) {
    Log::Error("DiContainer: FromInstance of " + typeName + " got nothing (a reference left unset?)");
}

DiContainer::DiContainer(Scene* scene) : ownerScene(scene) {}

DiContainer::~DiContainer() {
    // Dependents were created after what they depend on, so they go first.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        InjectDetail::Binding* b = *it;
        if (b->owned && b->instance && b->destroy) b->destroy(b->instance);
        b->instance = nullptr;
    }
}

void DiContainer::ReportDuplicate(const std::type_info& contract, const std::string& newService) {
    Log::Error("DiContainer: " + TypeNameOf(contract) + " is already bound; " + newService +
               " is not reachable through it (the first binding wins)");
}

void* DiContainer::InstanceOf(InjectDetail::Binding& b) {
    if (b.instance) {
        if (b.life && !b.life->object) return nullptr; // the bound object was destroyed
        return b.instance;
    }
    if (b.failed) return nullptr;
    // Reached when creation asks for itself again. If A needs B and B needs A through their
    // constructors, the inner request for A gets null here, so B fails, and then A fails for want
    // of B.
    if (b.creating) {
        Log::Error("DiContainer: " + b.typeName + " depends on itself (a cycle of constructor dependencies)");
        return nullptr;
    }
    if (!b.create) {
        b.failed = true;
        return nullptr;
    }
    b.creating = true;
    void* made = b.create(*this);
    b.creating = false;
    if (!made) {
        b.failed = true; // logged by the creation; not retried every frame
        return nullptr;
    }
    b.instance = made;
    b.owned = true;
    // Added only after creation returns, so dependencies come first: if A's constructor pulls in
    // B, the list reads B, A and the destructor deletes A before B.
    created.push_back(&b);
    return made;
}

void* DiContainer::ResolveRaw(const std::type_info& type, bool logMissing) {
    auto it = contracts.find(std::type_index(type));
    if (it == contracts.end() || it->second.empty()) {
        if (logMissing) Log::Error("DiContainer: nothing is bound to " + TypeNameOf(type));
        return nullptr;
    }
    // Later bindings of the same contract are stored behind the first and not consulted. The cast
    // is needed because the instance is kept as a pointer to the concrete type, and an interface
    // base may lie at another address within it.
    const Contract& c = it->second.front();
    void* instance = InstanceOf(*c.binding);
    return instance ? c.cast(instance) : nullptr;
}

void DiContainer::CreateNonLazy() {
    // By index, since a factory receives the container and may bind more services, which can move
    // the vector's storage. Bindings added that way are still reached, and services that already
    // exist are not created twice.
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i]->nonLazy) InstanceOf(*bindings[i]);
}

void DiContainer::Tick() {
    // By index: a tick may create services (and so add nothing here, tickables are fixed at binding).
    for (std::size_t i = 0; i < tickables.size(); ++i) {
        InjectDetail::Binding* b = tickables[i];
        // Ticking doesn't create anything: a lazy service is skipped until something resolves it.
        // An engine object given with FromInstance is skipped once it has been destroyed.
        if (!b->instance || (b->life && !b->life->object)) continue;
        b->tick(b->instance);
    }
}

void DiContainer::Inject(Object& object) { Inject::InjectObject(object, *this); }

void DiContainer::InjectGameObject(GameObject& root) {
    // A snapshot: a Construct method may add objects (those made through the container are
    // injected on their own).
    std::vector<Ref<Component>> components;
    root.Walk(true, [&](const GameObject& g) {
        for (auto& c : g.Components()) components.emplace_back(c.get());
        return true;
    });
    // The references go null when their component is destroyed, so a Construct method may remove
    // components that are still waiting their turn.
    for (auto& c : components)
        if (Component* alive = c.Get()) Inject(*alive);
}

namespace {
// The container's own scene takes precedence; the original only decides for a container without
// one.
Scene* TargetScene(Scene* own, const GameObject& original) { return own ? own : DefaultSceneFor(original); }
} // namespace

GameObject* DiContainer::InstantiatePrefab(const GameObject& original, Transform* parent) {
    Scene* scene = parent ? nullptr : TargetScene(ownerScene, original);
    std::unique_ptr<GameObject> copy = CloneDetached(original);
    // With a parent the pose is left alone, so the copy keeps the original's local pose under it.
    if (!parent) SetDetachedPose(*copy, original.transform->position(), original.transform->rotation(), nullptr);
    InjectGameObject(*copy);
    return AttachDetached(std::move(copy), parent, scene);
}

GameObject* DiContainer::InstantiatePrefab(const GameObject& original, const Vector3& position,
                                           const Quaternion& rotation, Transform* parent) {
    Scene* scene = parent ? nullptr : TargetScene(ownerScene, original);
    std::unique_ptr<GameObject> copy = CloneDetached(original);
    // The parent is passed along because the copy isn't attached yet, while the position and
    // rotation are meant in world space.
    SetDetachedPose(*copy, position, rotation, parent);
    InjectGameObject(*copy);
    return AttachDetached(std::move(copy), parent, scene);
}

Object* DiContainer::InstantiateComponentCopy(const Component& component, const Vector3* position,
                                              const Quaternion* rotation, Transform* parent) {
    const GameObject* original = component.gameObject();
    if (!original) return nullptr;
    Scene* scene = parent ? nullptr : TargetScene(ownerScene, *original);
    CloneMap map;
    std::unique_ptr<GameObject> copy = CloneDetached(*original, &map);
    // Both position and rotation must be given to count; with only one, the copy is posed as if
    // neither had been passed.
    if (position && rotation)
        SetDetachedPose(*copy, *position, *rotation, parent);
    else if (!parent)
        SetDetachedPose(*copy, original->transform->position(), original->transform->rotation(), nullptr);
    InjectGameObject(*copy);
    // Held as a reference rather than a raw pointer because attaching comes in between: if the
    // component is destroyed by then, the caller gets null. The clone map is what leads from the
    // original component to its copy.
    Ref<Object> picked;
    if (auto it = map.find(&component); it != map.end()) picked = it->second;
    AttachDetached(std::move(copy), parent, scene);
    return picked.Get();
}

} // namespace Engine
