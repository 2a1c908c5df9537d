/*
 * Records calls in a counter and a single value; each LevelEnd overwrites the level before it.
 */
#include "platform/sdk/PallixJavaPush.h"

#include "platform/core/Log.h"

namespace Engine {

void PallixJavaPush::SetupNotifications() {
    ++setups;
    Log::Info("PallixJavaPush: no push service on desktop; notifications are not registered");
}

void PallixJavaPush::LevelEnd(std::int64_t level) { levelEnd = level; }

} // namespace Engine
