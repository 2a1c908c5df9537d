/*
 * Binds the three haptic presets to their stored names, after the base asset's fields.
 */
#include "app/HapticsDb.h"

#include "platform/core/Fields.h"

namespace Framework {

void HapticsDb::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("lightImpact", lightImpact);
    f("mediumImpact", mediumImpact);
    f("heavyImpact", heavyImpact);
}

} // namespace Framework
