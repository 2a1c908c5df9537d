// The desktop stand-in for the push-messaging wrapper class of the Android application: there
// is no push service on desktop, so notifications are never registered and the push token is
// empty. The calls are recorded for QA and tests.
#pragma once

#include "platform/core/World.h"

#include <cstdint>
#include <string>

namespace Engine {

class PallixJavaPush final : public WorldModule {
public:
    explicit PallixJavaPush(World& world) {}
    static PallixJavaPush& Of(World& world) { return world.Module<PallixJavaPush>(); }

    // The wrapper's calls: notifications set-up, level end, and "getFcmTokeForPallixAnalytic".
    void SetupNotifications();
    void LevelEnd(std::int64_t level);
    std::string getFcmTokeForPallixAnalytic() const { return token; }

    int setupCalls() const { return setups; }
    std::int64_t lastLevelEnd() const { return levelEnd; } // -1 until LevelEnd was called

private:
    std::string token;
    int setups = 0;
    std::int64_t levelEnd = -1;
};

} // namespace Engine
