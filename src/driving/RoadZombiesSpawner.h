// Spawns the road's zombie chunks along the driving level; bound to the scene's container by
// the location installer so the smash trigger can reach it.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class RoadZombiesSpawner : public Engine::Component {};

} // namespace Framework
