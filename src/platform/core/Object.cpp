/*
 * Gives engine objects their identity and manages how they end. Construction takes the next id
 * from a shared atomic counter and links the life block. Destroy queues an object with its world
 * or, without one, hands it to DestroyImmediate, which leaves the teardown to the virtual
 * DestroyNow.
 */
#include "platform/core/Object.h"

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : life(std::make_shared<LifeBlock>()), instanceId(nextInstanceId++) { life->object = this; }

// The block itself lives on while a Ref shares it, so clearing the pointer is what turns those
// Refs null.
Object::~Object() { life->object = nullptr; }

std::string Object::GetTypeName() const { return TypeNameOf(typeid(*this)); }

void Object::DestroyNow() {}

void Object::Destroy(Object* object, float delay) {
    if (!object || !object->life->object) return;
    if (dynamic_cast<Asset*>(object)) {
        Log::Error("Destroying assets is not permitted to avoid data loss", object);
        return;
    }
    World* world = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(object))
        world = go->world();
    else if (auto* c = dynamic_cast<Component*>(object))
        world = c->world();
    if (!world) {
        // Not in a scene: nothing runs on it, so it can go at once.
        DestroyImmediate(object);
        return;
    }
    world->QueueDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->life->object) return;
    object->DestroyNow();
}

} // namespace Engine
