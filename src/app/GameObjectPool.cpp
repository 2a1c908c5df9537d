/*
 * Keeps scene objects for reuse, grouped by the concrete type of their poolable component. A scan
 * of the children fills the groups, at Awake or on an earlier TakeItem or DisableAll; TakeItem
 * then hands out an inactive member, or copies an existing one when no free one matches. Being
 * inactive is what marks an object as free, so deactivating an item is enough to give it back.
 */
#include "app/GameObjectPool.h"

#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/IInstantiator.h"

namespace Framework {

void GameObjectPool::Construct(Engine::IInstantiator* i) { instantiator = i; }

void GameObjectPool::Awake() { FindAllPooledObjects(); }

void GameObjectPool::FindAllPooledObjects() {
    // Starting from empty lets the scan run again without duplicates, as happens when a request
    // before Awake has already triggered it.
    pools.clear();
    for (IPoolable* item : GetComponentsInChildren<IPoolable>(true)) {
        // The dynamic type is the key: two classes that implement IPoolable get separate pools,
        // and a request must name the concrete class.
        std::type_index type(typeid(*item));
        Pool* record = nullptr;
        for (Pool& p : pools)
            if (p.poolType == type) record = &p;
        if (!record) {
            pools.push_back(Pool{type, transform(), {}});
            // The pointer is taken after push_back, since growth may move the records; it is used
            // only within this pass.
            record = &pools.back();
        }
        record->pooledObjects.emplace_back(item);
        if (Engine::GameObject* go = PooledObject(item); go && go->transform->parent() != transform())
            go->transform->SetParent(transform(), true);
    }
    initialized = true;
}

Pool* GameObjectPool::GetPool(const std::type_info& type) {
    std::type_index key(type);
    for (Pool& p : pools)
        if (p.poolType == key) return &p;
    return nullptr;
}

void GameObjectPool::DisableAll() {
    if (!initialized) FindAllPooledObjects();
    for (Pool& p : pools)
        for (auto& item : p.pooledObjects)
            if (Engine::GameObject* go = PooledObject(item.Get())) go->SetActive(false);
}

IPoolable* GameObjectPool::TakeItem(const std::type_info& type, const Match& match) {
    if (!initialized) FindAllPooledObjects();
    if (Pool* record = GetPool(type)) {
        for (auto& ref : record->pooledObjects) {
            IPoolable* item = ref.Get();
            Engine::GameObject* go = PooledObject(item);
            // The object's own active flag decides, not its parents' state. An empty match accepts
            // any item of the type.
            if (!go || go->activeSelf() || (match && !match(item))) continue;
            go->SetActive(true);
            return item;
        }
    }
    IPoolable* source = GetSourceObject(type, match);
    if (!source) return nullptr;
    Engine::GameObject* original = PooledObject(source);
    Engine::Transform* parent = original->transform->parent();
    Engine::GameObject* copy = instantiator ? instantiator->InstantiatePrefab(*original, parent)
                                            : Engine::Instantiate(*original, parent, false);
    IPoolable* made = copy ? copy->GetComponent<IPoolable>() : nullptr;
    if (!made) return nullptr;
    // The source may be active or inactive, so the copy is switched on explicitly; that also marks
    // it as taken.
    copy->SetActive(true);
    // The pool must exist here, since GetSourceObject returns null without one. Joining it lets
    // later calls reuse the copy once it is inactive.
    GetPool(type)->pooledObjects.emplace_back(made);
    return made;
}

// Unlike the search in TakeItem, this accepts items in use, because the result serves only as the
// original to copy. A pool whose items are all gone or unmatched logs an error and gives null.
IPoolable* GameObjectPool::GetSourceObject(const std::type_info& type, const Match& match) {
    Pool* record = GetPool(type);
    if (!record) {
        Engine::Log::Error("Pool for " + GetName() + " not found", this);
        return nullptr;
    }
    for (auto& ref : record->pooledObjects) {
        IPoolable* item = ref.Get();
        if (item && (!match || match(item))) return item;
    }
    Engine::Log::Error("Missing pool prefab reference in " + GetName(), this);
    return nullptr;
}

} // namespace Framework
