// A thrown loot item (one unit of a resource), taken from the loot-drop pool. The pool takes it
// back when it raises OnPickup.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>

namespace Framework {

class VfxPool;

class LootDrop : public Engine::Component, public IPoolable {
public:
    int dropForce = 1;
    std::string Key; // resource key of this drop

    Engine::Event<LootDrop*> OnPickup;

    void Construct(VfxPool* vfxPool);
    // The drop has been collected: tells the pool.
    void PickUp();

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<VfxPool> vfxPool;
};

} // namespace Framework
