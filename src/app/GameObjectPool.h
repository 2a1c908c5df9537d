// GameObjectPool: the scene pool. Its object holds, as children placed in the scene, ready-made
// items of one or several kinds; an item is free exactly when its object is inactive. Items are
// found once (in hierarchy order, inactive ones included) and grouped by exact run-time type;
// when every item of a kind is in use, the first item of that kind is copied through the
// container's IInstantiator and the copy joins the pool for good. The copy carries its
// source's state, so whoever takes an item sets it up.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"

#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {
class IInstantiator;
}

namespace Framework {

struct Pool {
    std::type_index poolType;                          // exact type of every item of this record
    Engine::Ref<Engine::Transform> parent;             // the pool's own object
    std::vector<Engine::Ref<IPoolable>> pooledObjects; // free or in use, discovery then creation order
};

class GameObjectPool : public Engine::Component {
public:
    void Construct(Engine::IInstantiator* instantiator);

    // A free item of exactly T, activated; a new copy when none is free. Null (logged) when the
    // pool's content holds no T.
    template <class T> T* Take() { return dynamic_cast<T*>(TakeItem(typeid(T), nullptr)); }
    template <class T> T* Take(std::function<bool(T*)> match) {
        return dynamic_cast<T*>(TakeItem(typeid(T), [&match](IPoolable* item) {
            T* t = dynamic_cast<T*>(item);
            return t && match(t);
        }));
    }

    // The first record whose type equals `type` exactly, or null.
    Pool* GetPool(const std::type_info& type);
    // Frees every item of every kind.
    void DisableAll();

    const std::vector<Pool>& Pools() const { return pools; }
    bool IsInitialized() const { return initialized; }

protected:
    void Awake() override;
    // Collects the items below the pool's object into `pools`.
    void FindAllPooledObjects();

private:
    using Match = std::function<bool(IPoolable*)>;
    IPoolable* TakeItem(const std::type_info& type, const Match& match);
    IPoolable* GetSourceObject(const std::type_info& type, const Match& match);

    std::vector<Pool> pools;
    bool initialized = false;
    Engine::IInstantiator* instantiator = nullptr; // the scene's container; outlives this
};

} // namespace Framework
