// What the splash pool asks of its scene's factory: a copy of the zombie death-splash template.
#pragma once

#include "platform/core/Math.h"

namespace Framework {
class DeathSplashVfx;
}

namespace Framework::Infrastructure::Services {

class IVfxFactory {
public:
    virtual ~IVfxFactory() = default;
    virtual DeathSplashVfx* CreateDeathSplashVfx(Engine::Vector3 at) = 0;
};

} // namespace Framework::Infrastructure::Services
