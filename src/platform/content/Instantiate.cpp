/*
 * Copies object trees in two passes and then places the copy. The first pass builds the objects
 * and components and records which copy belongs to which original; the second copies field values,
 * sending references through that record. The copy stays detached until its fields and pose are
 * set, and attaching it is the last step. The Instantiate overloads all end in one function that
 * picks the scene, clones, poses and attaches.
 */
#include "platform/content/Instantiate.h"

#include "platform/content/detail/FieldTape.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <typeinfo>

namespace Engine {
namespace {

// Not owned. It is the fallback for originals that are in no world.
World* defaultWorld = nullptr;

// Makes a new component of the original's dynamic type with default field values. Null when the
// type is unregistered, has no factory, or makes something that is not a Component.
std::unique_ptr<Component> MakeComponentLike(const Component& original) {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeid(original));
    if (!info || !info->create) return nullptr;
    std::unique_ptr<Object> made = info->create();
    auto* c = dynamic_cast<Component*>(made.get());
    if (!c) return nullptr;
    // Released only after the cast has succeeded; on the early return above, `made` still owns the
    // object and frees it.
    made.release();
    return std::unique_ptr<Component>(c);
}

using CopyOrder = std::vector<std::pair<const Object*, Object*>>;

// First pass: builds the tree without field values. `map` gets each original with its copy, and
// `order` lists the transforms and components whose fields the second pass must copy.
std::unique_ptr<GameObject> CopySkeleton(const GameObject& original, CloneMap& map, CopyOrder& order,
                                         const std::string& name) {
    std::unique_ptr<GameObject> copy;
    const Transform& t = *original.transform;
    // An exact type test, so a derived transform takes the other branch and is made through the
    // registry, then handed over when the object is created.
    if (typeid(t) == typeid(Transform)) {
        copy = GameObject::CreateDetached(name);
    } else {
        std::unique_ptr<Component> made = MakeComponentLike(t);
        auto* madeTransform = dynamic_cast<Transform*>(made.get());
        if (madeTransform) {
            made.release();
            copy = GameObject::CreateDetachedWith(name, std::unique_ptr<Transform>(madeTransform));
        } else {
            Log::Error("Can't copy the " + TypeNameOf(typeid(t)) + " of " + original.GetName() +
                           ": its type is not registered; the copy gets a plain Transform",
                       &original);
            copy = GameObject::CreateDetached(name);
        }
    }
    copy->layer = original.layer;
    copy->tag = original.tag;
    copy->SetActive(original.activeSelf());
    // The object and its transform are both entered, because a reference in the tree may point at
    // either.
    map[&original] = copy.get();
    map[original.transform] = copy->transform;
    order.emplace_back(original.transform, copy->transform);

    for (auto& c : original.Components()) {
        // The transform already has its copy, and a component about to be destroyed must not live
        // on in the copy. A reference to a skipped component finds no map entry and keeps pointing
        // at the original.
        if (c.get() == original.transform || c->IsDestroyRequested()) continue;
        std::unique_ptr<Component> made = MakeComponentLike(*c);
        if (!made) {
            Log::Error("Can't copy " + TypeNameOf(typeid(*c)) + " of " + original.GetName() +
                           ": its type is not registered with a default constructor",
                       &original);
            // One component that can't be made doesn't stop the copy: the remaining components and
            // the children still follow.
            continue;
        }
        made->SetEnabled(c->enabled());
        Component* added = copy->AddComponent(std::move(made));
        map[c.get()] = added;
        order.emplace_back(c.get(), added);
    }
    for (int i = 0; i < original.transform->childCount(); ++i) {
        const GameObject& child = *original.transform->GetChild(i)->gameObject();
        if (child.IsDestroyRequested()) continue;
        copy->transform->AdoptChild(CopySkeleton(child, map, order, child.GetName()));
    }
    return copy;
}

} // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original, CloneMap* mapOut) {
    CloneMap local;
    CloneMap& map = mapOut ? *mapOut : local;
    CopyOrder order;
    std::unique_ptr<GameObject> copy = CopySkeleton(original, map, order, original.GetName() + "(Clone)");

    // Fields in a second pass, so that references between objects of the tree find their copies.
    std::function<Object*(Object*)> remap = [&map](Object* o) -> Object* {
        if (!o) return nullptr;
        // An object missing from the map lies outside the tree, or was left out of the copy, and
        // the reference stays as it is.
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    ContentDetail::Tape tape;
    for (auto& pair : order) {
        // Named copies, not a structured binding: a lambda may capture these on every compiler.
        auto* from = pair.first;
        auto* to = pair.second;
        // The tape is reused for each component, so the fields of the one before have to go first.
        tape.clear();
        // The cast is needed because fields are visited through a non-const object; recording is
        // meant to read them only.
        ContentDetail::RecordFields(const_cast<Object&>(*from), tape);
        ContentDetail::PlayFields(*to, tape, remap, [&](const std::string& why) {
            Log::Error("Copy of " + TypeNameOf(typeid(*from)) + " on " + from->GetName() + " is incomplete: " + why, from);
        });
    }
    return copy;
}

void SetDetachedPose(GameObject& detached, const Vector3& position, const Quaternion& rotation, const Transform* parent) {
    if (!parent) {
        detached.transform->SetLocalPositionAndRotation(position, rotation);
        return;
    }
    // Solves parent * local = world for the local pose. With a parent turned 90 degrees and a
    // wanted 120 degrees about the same axis, the local rotation is 30 degrees.
    detached.transform->SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                                    Rotation::Inverse(parent->rotation()) * rotation);
}

// Takes ownership in every case: when there is no place for the object, it is destroyed on return.
// A parent takes precedence over `scene`.
GameObject* AttachDetached(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene) {
    if (!object) return nullptr;
    if (parent) return parent->AdoptChild(std::move(object), false);
    if (!scene) {
        Log::Error("Instantiate: no scene to put " + object->GetName() + " in (no parent, and no world is set up)");
        return nullptr;
    }
    return scene->AddRoot(std::move(object));
}

// Tries the original's own world, then the default one; within that world, the active scene and
// then the persistent one.
Scene* DefaultSceneFor(const GameObject& original) {
    World* w = original.world();
    if (!w) w = defaultWorld;
    if (!w) return nullptr;
    Scene* s = w->scenes.GetActiveScene();
    return s ? s : &w->scenes.PersistentScene();
}

namespace {

// `position` and `rotation` count only when both are given. `pick` names an object in the original
// tree whose copy is stored in `picked`.
GameObject* InstantiateImpl(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent, bool worldSpace, const Object* pick, Ref<Object>* picked) {
    // Settled before cloning, so a call with nowhere to put the copy fails without building one.
    Scene* scene = parent ? nullptr : DefaultSceneFor(original);
    if (!parent && !scene) {
        Log::Error("Instantiate: no scene to put a copy of " + original.GetName() +
                       " in (no parent, and no world is set up)",
                   &original);
        return nullptr;
    }
    CloneMap map;
    std::unique_ptr<GameObject> copy = CloneDetached(original, &map);
    // Taken before attaching, because Awake may destroy the copy and leave the map with a dangling
    // pointer, while the Ref then reads null.
    if (pick && picked)
        if (auto it = map.find(pick); it != map.end()) *picked = it->second;
    // Without a given pose, a new root takes the original's world pose: its local pose was
    // relative to a parent that the copy doesn't have.
    if (position && rotation)
        SetDetachedPose(*copy, *position, *rotation, parent);
    else if (!parent || worldSpace)
        SetDetachedPose(*copy, original.transform->position(), original.transform->rotation(), parent);
    // else: local pose under the new parent stays the original's local pose
    return AttachDetached(std::move(copy), parent, scene);
}

} // namespace

GameObject* Instantiate(const GameObject& original) { return InstantiateImpl(original, nullptr, nullptr, nullptr, false, nullptr, nullptr); }

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldSpace) {
    return InstantiateImpl(original, nullptr, nullptr, parent, worldSpace, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return InstantiateImpl(original, &position, &rotation, parent, false, nullptr, nullptr);
}

Object* ContentDetail::InstantiateComponent(const Component& component, const Vector3* position,
                                            const Quaternion* rotation, Transform* parent, bool worldSpace) {
    const GameObject* owner = component.gameObject();
    if (!owner) return nullptr;
    Ref<Object> picked;
    // The returned root is not needed. `picked` stays null if cloning failed or this component
    // could not be copied.
    InstantiateImpl(*owner, position, rotation, parent, worldSpace, &component, &picked);
    return picked.Get(); // null when its Awake destroyed it at once
}

// The pointer is kept as it is, so it has to be cleared before the world goes away.
void SetDefaultInstantiateWorld(World* world) { defaultWorld = world; }
World* DefaultInstantiateWorld() { return defaultWorld; }

} // namespace Engine
