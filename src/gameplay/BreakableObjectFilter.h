// The list of object kinds of exactly one weapon level (the upgrade notification's "now
// breakable" row); hidden when the level has none.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Framework {

class GameObjectPool;

class BreakableObjectFilter : public Engine::Component {
public:
    void Setup(int weaponLevel, bool animate);
    GameObjectPool* ObjectPool() const { return objectPool.Get(); }

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<GameObjectPool> objectPool;
};

// The kinds of `kinds` with an icon not listed before them (kinds sharing a picture show once).
struct DestructibleData;
std::vector<const DestructibleData*> DistinctByIcon(const std::vector<DestructibleData>& kinds);

} // namespace Framework
