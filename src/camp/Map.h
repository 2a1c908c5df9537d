// The level's map root: its Init starts the level's world (resource objects, placed loot, the
// objective system, the map chunks) before the player and the buildings.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class Map : public Engine::Component {
public:
    virtual void Init() {}
};

} // namespace Framework
