/*
 * Hands out death splashes and loot drops and takes them back when their own event fires. Take
 * subscribes the pool to the item's event and records the item in out; the handler unsubscribes,
 * forgets the item and puts it back. The destructors unsubscribe from live items still in out, so
 * these do not call into a destroyed pool.
 */
#include "app/QueuePools.h"

#include "app/Factories.h"
#include "enemies/DeathSplashVfx.h"
#include "gameplay/LootDrop.h"

#include <algorithm>

namespace Framework {
namespace {

template <class T> void Forget(std::vector<Engine::Ref<T>>& out, T* item) {
    auto it = std::find_if(out.begin(), out.end(), [item](const Engine::Ref<T>& r) { return r.Get() == item; });
    if (it != out.end()) out.erase(it);
}

} // namespace

// ---- DeathSplashVfxPool --------------------------------------------------------------------
DeathSplashVfxPool::DeathSplashVfxPool(int initialItems, Infrastructure::Services::IVfxFactory* factory)
    : AbstractPool(initialItems), vfxFactory(factory) {
    ParentName = "DeathSplashVfxPool";
    // A virtual call from the base constructor would not reach this class's CreateNewItem, and the
    // factory is set only after the base, so Populate waits until here.
    Populate();
}

DeathSplashVfxPool::~DeathSplashVfxPool() {
    for (auto& ref : out)
        if (DeathSplashVfx* vfx = ref.Get()) vfx->OnFinish.Remove(this, &DeathSplashVfxPool::HandleVfxFinished);
}

void DeathSplashVfxPool::Put(DeathSplashVfx* item) { AbstractPool::Put(item); }

DeathSplashVfx* DeathSplashVfxPool::CreateNewItem() { return vfxFactory->CreateDeathSplashVfx(Engine::Vec3::Zero); }

DeathSplashVfx* DeathSplashVfxPool::Take() {
    DeathSplashVfx* item = nullptr;
    // Null entries are dropped until a live item turns up; an empty queue gives null instead of a
    // new item.
    while (!item && !PooledItems.empty())
        item = PooledItems.pop();
    if (!item) return nullptr;
    item->gameObject()->SetActive(true);
    item->OnFinish.Add(this, &DeathSplashVfxPool::HandleVfxFinished);
    out.emplace_back(item);
    return item;
}

void DeathSplashVfxPool::HandleVfxFinished(DeathSplashVfx* vfx) {
    // The next Take subscribes again, so the old subscription goes first; left in place, it could
    // run this handler twice for one finish.
    vfx->OnFinish.Remove(this, &DeathSplashVfxPool::HandleVfxFinished);
    Forget(out, vfx);
    Put(vfx);
}

// ---- LootDropPool --------------------------------------------------------------------------
LootDropPool::LootDropPool(int initialItems, Infrastructure::Services::IItemsFactory* factory)
    : AbstractPool(initialItems), itemsFactory(factory) {
    ParentName = "LootDropPool";
    Populate();
}

LootDropPool::~LootDropPool() {
    for (auto& ref : out)
        if (LootDrop* drop = ref.Get()) drop->OnPickup.Remove(this, &LootDropPool::HandlePickup);
}

void LootDropPool::Put(LootDrop* item) { AbstractPool::Put(item); }

LootDrop* LootDropPool::CreateNewItem() { return itemsFactory->CreateLootDrop(Engine::Vec3::Zero); }

LootDrop* LootDropPool::Take() {
    // Getting the item is left to the base; this override adds the subscription and the record in
    // out.
    LootDrop* item = AbstractPool::Take();
    if (!item) return nullptr;
    item->OnPickup.Add(this, &LootDropPool::HandlePickup);
    out.emplace_back(item);
    return item;
}

void LootDropPool::HandlePickup(LootDrop* lootDrop) {
    lootDrop->OnPickup.Remove(this, &LootDropPool::HandlePickup);
    Forget(out, lootDrop);
    Put(lootDrop);
}

} // namespace Framework
