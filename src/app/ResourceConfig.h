// One resource kind of the game database: its key and its presentation.
#pragma once

#include "platform/core/Asset.h"

#include <string>

namespace Engine {
class Sprite;
}
namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class PoolableVfx;

class ResourceConfig : public Engine::Asset {
public:
    std::string key;                       // "Wood", "Metal", ...; compared exactly
    std::string displayName;               // the player's word for it ("wood", "tires"); empty: the key
    Engine::Ref<Engine::Sprite> sprite;    // icon of counters, costs and flying units
    Engine::Ref<PoolableVfx> destroyedVfx; // played when an object of this resource breaks
    Engine::Ref<OrrinAudio::SoundEffect> hitSound;
    Engine::Ref<OrrinAudio::SoundEffect> destroySound;
    Engine::Ref<OrrinAudio::SoundEffect> countSound; // a collected unit reaches its counter

    const std::string& DisplayName() const { return displayName.empty() ? key : displayName; }

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
