#include "gameplay/WeaponDialogTypes.h"

#include "gameplay/BreakableObjectCell.h"
#include "gameplay/BreakableObjectFilter.h"
#include "gameplay/WeaponInfoDialog.h"
#include "gameplay/WeaponUpgradeDialog.h"
#include "gameplay/WeaponUpgradedNotificationDialog.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterWeaponDialogTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<WeaponUpgradeDialog>("Framework::WeaponUpgradeDialog");
    r.Register<WeaponInfoDialog>("Framework::WeaponInfoDialog");
    r.Register<WeaponUpgradedNotificationDialog>("Framework::WeaponUpgradedNotificationDialog");
    r.Register<BreakableObjectFilter>("Framework::BreakableObjectFilter");
    r.Register<BreakableObjectCell>("Framework::BreakableObjectCell");
}

} // namespace Framework
