// The zombie death-splash queue pool of a scene's container: it never grows past its initial
// items; a splash returns to the pool by itself when its effect has finished.
#pragma once

#include "app/AbstractPool.h"

#include <vector>

namespace Framework {

class DeathSplashVfx;

namespace Infrastructure::Services {
class IVfxFactory;
}

class IDeathSplashVfxPool {
public:
    virtual ~IDeathSplashVfxPool() = default;
    virtual DeathSplashVfx* Take() = 0;
    virtual void Put(DeathSplashVfx* item) = 0;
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

} // namespace Framework
