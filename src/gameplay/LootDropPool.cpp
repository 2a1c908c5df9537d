/*
 * Lends out loot drops and takes each back when its OnPickup fires. Take subscribes and records
 * the drop, HandlePickup undoes both and returns it to the queue.
 */
#include "gameplay/LootDropPool.h"

#include "gameplay/GameplayFactories.h"
#include "gameplay/LootDrop.h"

namespace Framework {

LootDropPool::LootDropPool(int initialItems, Infrastructure::Services::IItemsFactory* factory)
    : AbstractPool(initialItems), itemsFactory(factory) {
    ParentName = "LootDropPool";
    // Must run here and not in the base constructor, since CreateNewItem needs itemsFactory.
    Populate();
}

LootDropPool::~LootDropPool() {
    // Drops still in flight would otherwise call into a destroyed pool.
    for (auto& ref : out)
        if (LootDrop* drop = ref.Get()) drop->OnPickup.Remove(this, &LootDropPool::HandlePickup);
}

void LootDropPool::Put(LootDrop* item) { AbstractPool::Put(item); }

LootDrop* LootDropPool::CreateNewItem() { return itemsFactory->CreateLootDrop(Engine::Vec3::Zero); }

LootDrop* LootDropPool::Take() {
    LootDrop* item = AbstractPool::Take();
    if (!item) return nullptr;
    item->OnPickup.Add(this, &LootDropPool::HandlePickup);
    out.emplace_back(item);
    return item;
}

void LootDropPool::HandlePickup(LootDrop* lootDrop) {
    // Without this, the next Take would subscribe the same drop twice.
    lootDrop->OnPickup.Remove(this, &LootDropPool::HandlePickup);
    ForgetTaken(out, lootDrop);
    Put(lootDrop);
}

} // namespace Framework
