/*
 * Hands out a fixed stock of splashes and listens to each one while it is out. Take subscribes and
 * records the item, and HandleVfxFinished undoes both before putting it back.
 */
#include "enemies/DeathSplashVfxPool.h"

#include "enemies/DeathSplashVfx.h"
#include "enemies/IVfxFactory.h"

namespace Framework {

DeathSplashVfxPool::DeathSplashVfxPool(int initialItems, Infrastructure::Services::IVfxFactory* factory)
    : AbstractPool(initialItems), vfxFactory(factory) {
    ParentName = "DeathSplashVfxPool";
    Populate();
}

DeathSplashVfxPool::~DeathSplashVfxPool() {
    // Splashes still out may outlive the pool, so their events must not keep pointing at it.
    for (auto& ref : out)
        if (DeathSplashVfx* vfx = ref.Get()) vfx->OnFinish.Remove(this, &DeathSplashVfxPool::HandleVfxFinished);
}

void DeathSplashVfxPool::Put(DeathSplashVfx* item) { AbstractPool::Put(item); }

DeathSplashVfx* DeathSplashVfxPool::CreateNewItem() { return vfxFactory->CreateDeathSplashVfx(Engine::Vec3::Zero); }

DeathSplashVfx* DeathSplashVfxPool::Take() {
    DeathSplashVfx* item = nullptr;
    // Null entries are dropped for good, so the loop ends at the first live item or an empty
    // queue.
    while (!item && !PooledItems.empty())
        item = PooledItems.pop();
    if (!item) return nullptr;
    item->gameObject()->SetActive(true);
    item->OnFinish.Add(this, &DeathSplashVfxPool::HandleVfxFinished);
    out.emplace_back(item);
    return item;
}

void DeathSplashVfxPool::HandleVfxFinished(DeathSplashVfx* vfx) {
    vfx->OnFinish.Remove(this, &DeathSplashVfxPool::HandleVfxFinished);
    ForgetTaken(out, vfx);
    Put(vfx);
}

} // namespace Framework
