#include "camp/Map.h"

#include "gameplay/LootResource.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/GameObject.h"

namespace Framework {

void Map::Init() {
    for (ResourceBehaviour* resource : GetComponentsInChildren<ResourceBehaviour>(false))
        resource->Init();
    for (LootResource* loot : GetComponentsInChildren<LootResource>(false))
        loot->Init();
}

} // namespace Framework
