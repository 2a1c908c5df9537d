#include "gameplay/ResourceBehaviour.h"

#include "app/ResourceConfig.h"
#include "platform/core/Fields.h"
#include "platform/render/Sprite.h"

namespace Framework {

void LootDropInfo::Fields(Engine::FieldVisitor& f) { f("amount", amount); }

void ResourceBehaviour::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("objectIcon", objectIcon);
    f("level", level);
    f("health", health);
    f("lootDropInfo", lootDropInfo);
    f("resourceConfig", resourceConfig);
    f.Guid("Id", Id);
}

} // namespace Framework
