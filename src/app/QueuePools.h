// The two queue pools of a scene's container: zombie death splashes (never grows past its
// initial items) and loot drops (grows when empty). Each item returns to its pool by itself:
// a splash when its effect has finished, a loot drop when it has been picked up.
#pragma once

#include "app/AbstractPool.h"

#include <vector>

namespace Framework {

class DeathSplashVfx;
class LootDrop;

namespace Infrastructure::Services {
class IItemsFactory;
class IVfxFactory;
} // namespace Infrastructure::Services

class IDeathSplashVfxPool {
public:
    virtual ~IDeathSplashVfxPool() = default;
    virtual DeathSplashVfx* Take() = 0;
    virtual void Put(DeathSplashVfx* item) = 0;
};

class ILootDropPool {
public:
    virtual ~ILootDropPool() = default;
    virtual LootDrop* Take() = 0;
    virtual void Put(LootDrop* item) = 0;
};

class DeathSplashVfxPool final : public AbstractPool<DeathSplashVfx>, public IDeathSplashVfxPool {
public:
    DeathSplashVfxPool(int initialItemsCount, Infrastructure::Services::IVfxFactory* vfxFactory);
    ~DeathSplashVfxPool() override;

    // A free splash, or null when all are in use (this pool never grows).
    DeathSplashVfx* Take() override;
    void Put(DeathSplashVfx* item) override;

protected:
    DeathSplashVfx* CreateNewItem() override;

private:
    void HandleVfxFinished(DeathSplashVfx* vfx);
    Infrastructure::Services::IVfxFactory* const vfxFactory;
    std::vector<Engine::Ref<DeathSplashVfx>> out; // taken and subscribed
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
