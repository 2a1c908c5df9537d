// The loot-drop queue pool of a scene's container: grows when empty; a drop returns to the pool
// by itself once it has been picked up.
#pragma once

#include "app/AbstractPool.h"

#include <vector>

namespace Framework {

class LootDrop;

namespace Infrastructure::Services {
class IItemsFactory;
}

class ILootDropPool {
public:
    virtual ~ILootDropPool() = default;
    virtual LootDrop* Take() = 0;
    virtual void Put(LootDrop* item) = 0;
};

class LootDropPool final : public AbstractPool<LootDrop>, public ILootDropPool {
public:
    LootDropPool(int initialItemsCount, Infrastructure::Services::IItemsFactory* itemsFactory);
    ~LootDropPool() override;

    LootDrop* Take() override;
    void Put(LootDrop* item) override;

protected:
    LootDrop* CreateNewItem() override;

private:
    void HandlePickup(LootDrop* lootDrop);
    Infrastructure::Services::IItemsFactory* const itemsFactory;
    std::vector<Engine::Ref<LootDrop>> out; // taken and subscribed
};

} // namespace Framework
