// The level's map root: its Init starts the level's world before the player and the buildings:
// the resource objects, then the placed loot (objectives and map chunks follow in their order).
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class Map : public Engine::Component {
public:
    // Init of every active resource object below the map, then of every active placed loot
    // item, in hierarchy order.
    virtual void Init();
};

} // namespace Framework
