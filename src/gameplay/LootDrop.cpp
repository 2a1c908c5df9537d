#include "gameplay/LootDrop.h"

#include "app/ScenePools.h"
#include "platform/core/Fields.h"

namespace Framework {

void LootDrop::Construct(VfxPool* pool) { vfxPool = pool; }

void LootDrop::PickUp() { OnPickup.Raise(this); }

void LootDrop::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("dropForce", dropForce);
    f("Key", Key);
}

} // namespace Framework
