/*
 * Binds the resource's key, icon, effect and sounds to their stored names, after the base asset's
 * fields. displayName is not visited here.
 */
#include "app/ResourceConfig.h"

#include "app/PoolableVfx.h"
#include "audio/SoundEffect.h"
#include "platform/core/Fields.h"
#include "platform/render/Sprite.h"

namespace Framework {

void ResourceConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("key", key);
    f("sprite", sprite);
    f("destroyedVfx", destroyedVfx);
    f("hitSound", hitSound);
    f("destroySound", destroySound);
    f("countSound", countSound);
}

} // namespace Framework
