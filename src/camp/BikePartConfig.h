// One part the wrecked vehicle needs: a resource and how many units of it.
#pragma once

#include "platform/core/Asset.h"

namespace Framework {

class ResourceConfig;

class BikePartConfig : public Engine::Asset {
public:
    Engine::Ref<ResourceConfig> resource; // its key names the part, its sprite pictures it
    int requiredAmount = 0;

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
