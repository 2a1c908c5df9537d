// The level's map root: its Init starts the level's world before the player and the buildings:
// the resource objects, then the placed loot, then the steps of the layers above (the objective
// system, then the map chunks) in the order of their stage.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

// A part of the map started by Map::Init after the resources and the loot; lower stages first,
// hierarchy order within a stage.
class IMapStartStep {
public:
    virtual ~IMapStartStep() = default;
    virtual int MapStartStage() const = 0;
    virtual void MapStart() = 0;
};

class Map : public Engine::Component {
public:
    // Init of every active resource object below the map, then of every active placed loot
    // item, then the start steps, in hierarchy order.
    virtual void Init();
};

} // namespace Framework
