// Data asset with the physics settings of the game: gravity, layer names and the layer pairs
// that do not collide (every other pair collides), plus the contact tuning values.
//
// Content example:
//   { "type": "Engine::PhysicsSettings",
//     "layers": [ {"index": 0, "name": "Default"}, {"index": 7, "name": "Ground"} ],
//     "ignoredPairs": [ {"a": "Loot", "b": "Player"} ] }
// A pair names layers by name or by number ("6").
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace Engine {

class FieldVisitor;

struct LayerName {
    int index = 0;
    std::string name;
    void Fields(FieldVisitor& f);
};

struct LayerPair {
    std::string a;
    std::string b;
    void Fields(FieldVisitor& f);
};

class PhysicsSettings : public Asset {
public:
    Vector3 gravity{0.0f, -9.81f, 0.0f}; // units/s²
    std::vector<LayerName> layers;       // unnamed layers keep an empty name; layer 0 is "Default"
    std::vector<LayerPair> ignoredPairs;
    float bounceThreshold = 2.0f;    // units/s; slower impacts do not bounce
    float sleepThreshold = 0.005f;   // kinetic energy per unit mass below which a body may sleep
    float sleepDelay = 0.4f;         // seconds at rest before a body sleeps
    float contactOffset = 0.01f;     // units; bodies closer than this count as touching
    float broadphaseCellSize = 4.0f; // units; side of the query grid's cells

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
