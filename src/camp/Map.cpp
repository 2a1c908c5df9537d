/*
 * Starts the level in fixed phases: resources, loot, then any component that implements the
 * start-step interface.
 */
#include "camp/Map.h"

#include "gameplay/LootResource.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Framework {

void Map::Init() {
    for (ResourceBehaviour* resource : GetComponentsInChildren<ResourceBehaviour>(false))
        resource->Init();
    for (LootResource* loot : GetComponentsInChildren<LootResource>(false))
        loot->Init();
    std::vector<IMapStartStep*> steps;
    // Steps are found by interface, so this code needs no knowledge of the classes above it.
    for (Engine::Component* c : GetComponentsInChildren<Engine::Component>(false))
        if (auto* step = dynamic_cast<IMapStartStep*>(c)) steps.push_back(step);
    // The sort must be stable: stages 2, 1, 2 run as the 1, then both 2s in hierarchy order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](IMapStartStep* a, IMapStartStep* b) { return a->MapStartStage() < b->MapStartStage(); });
    for (IMapStartStep* step : steps)
        step->MapStart();
}

} // namespace Framework
