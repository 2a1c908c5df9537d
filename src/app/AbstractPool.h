// AbstractPool<T>: the queue pool, a plain object made by the scene's container. It holds free
// items of one kind in first-in first-out order under a holder object (created in the active
// scene, so it goes with the scene) and makes new items through its CreateNewItem.
// Put deactivates, re-parents and enqueues; Take dequeues the oldest and activates it,
// creating one first when the queue is empty.
#pragma once

#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace Framework {

// First-in first-out ring of Refs that allocates only when it grows.
template <class T> class RefQueue {
public:
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    void push(T* item) {
        if (count == slots.size()) Grow();
        slots[(head + count) % slots.size()] = item;
        ++count;
    }
    T* pop() { // the oldest; null when it died meanwhile
        Engine::Ref<T> front = slots[head];
        slots[head] = nullptr;
        head = (head + 1) % slots.size();
        --count;
        return front.Get();
    }

private:
    void Grow() {
        std::vector<Engine::Ref<T>> bigger(slots.empty() ? 8 : slots.size() * 2);
        for (std::size_t i = 0; i < count; ++i)
            bigger[i] = slots[(head + i) % slots.size()];
        slots = std::move(bigger);
        head = 0;
    }
    std::vector<Engine::Ref<T>> slots;
    std::size_t head = 0;
    std::size_t count = 0;
};

// Drops `item` from a list of items handed out (the pools that watch their items' return).
template <class T> void ForgetTaken(std::vector<Engine::Ref<T>>& taken, T* item) {
    for (auto it = taken.begin(); it != taken.end(); ++it)
        if (it->Get() == item) {
            taken.erase(it);
            return;
        }
}

template <class T> class AbstractPool {
public:
    virtual ~AbstractPool() = default;

    virtual T* Take() {
        T* item = nullptr;
        while (!item) {
            if (PooledItems.empty()) {
                T* made = CreateNewItem();
                if (!made) return nullptr;
                Put(made);
            }
            item = PooledItems.pop(); // skips items destroyed by someone else
        }
        item->gameObject()->SetActive(true);
        return item;
    }

    virtual void Put(T* intoPool) {
        if (!intoPool) return;
        Engine::GameObject* go = intoPool->gameObject();
        go->SetActive(false);
        if (Engine::GameObject* holder = parent.Get()) {
            go->transform->SetParent(holder->transform, true);
            go->transform->SetLocalPosition(Engine::Vec3::Zero);
        }
        PooledItems.push(intoPool);
    }

    const RefQueue<T>& Items() const { return PooledItems; }
    Engine::GameObject* Holder() const { return parent.Get(); }

protected:
    explicit AbstractPool(int initialItems) : initialItemsCount(initialItems) {}

    virtual T* CreateNewItem() = 0;

    // Creates the holder named ParentName and the initial items (derived constructors call it).
    void Populate() {
        Engine::World* world = Engine::DefaultInstantiateWorld();
        if (world)
            parent = world->CreateGameObject(ParentName);
        else
            Engine::Log::Error("AbstractPool: no world to hold the pool " + ParentName +
                               "; its items stay where they are");
        for (int i = 0; i < initialItemsCount; ++i)
            if (T* made = CreateNewItem()) Put(made);
    }

    std::string ParentName = "Pool";
    RefQueue<T> PooledItems;
    const int initialItemsCount;
    Engine::Ref<Engine::GameObject> parent;
};

} // namespace Framework
