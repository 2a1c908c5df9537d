/*
 * Ties each weapon screen class to the string name it is registered under; one call to
 * RegisterWeaponDialogTypes adds all three to the shared TypeRegistry.
 */
#include "gameplay/WeaponDialogTypes.h"

#include "gameplay/BreakableObjectCell.h"
#include "gameplay/BreakableObjectFilter.h"
#include "gameplay/WeaponInfoDialog.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterWeaponDialogTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<WeaponInfoDialog>("Framework::WeaponInfoDialog");
    r.Register<BreakableObjectFilter>("Framework::BreakableObjectFilter");
    r.Register<BreakableObjectCell>("Framework::BreakableObjectCell");
}

} // namespace Framework
