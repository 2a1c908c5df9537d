/*
 * Enters the camp's components, dialogs, widgets and part asset into the engine's shared type
 * registry, each under a namespaced text name. The classes come from the camp headers included
 * here, two of them from the motorcycle header.
 */
#include "camp/CampTypes.h"

#include "camp/ActionProgressFloatingInfo.h"
#include "camp/BikePartConfig.h"
#include "camp/BuildingBehaviour.h"
#include "camp/CampBehaviour.h"
#include "camp/CampTutorial.h"
#include "camp/FixMotorcycle.h"
#include "camp/Map.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/ResourceConverterWidget.h"
#include "camp/VehicleBehaviour.h"
#include "camp/VehicleDialog.h"
#include "camp/VehicleItem.h"
#include "camp/WeaponUpgradeDialog.h"
#include "camp/WeaponUpgradedNotificationDialog.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

// Each name is a plain literal that the compiler does not compare with the template argument, so
// renaming a class leaves its text as it was. A new camp type needs both its header above and its
// own line here.
void RegisterCampTypes() {
    // Held by reference, so the entries go into the shared instance and not into a local copy.
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Map>("Framework::Map");
    r.Register<BuildingBehaviour>("Framework::BuildingBehaviour");
    r.Register<CampBehaviour>("Framework::CampBehaviour");
    r.Register<CampTutorial>("Framework::CampTutorial");
    r.Register<FixMotorcycleBuilding>("Framework::FixMotorcycleBuilding");
    r.Register<FixMotorcycleDialog>("Framework::FixMotorcycleDialog");
    r.Register<ResourceConverterBehaviour>("Framework::ResourceConverterBehaviour");
    r.Register<ResourceConverterWidget>("Framework::ResourceConverterWidget");
    r.Register<BikePartConfig>("Framework::BikePartConfig");
    r.Register<VehicleBehaviour>("Framework::VehicleBehaviour");
    r.Register<VehicleDialog>("Framework::VehicleDialog");
    r.Register<VehicleItem>("Framework::VehicleItem");
    r.Register<ActionProgressFloatingInfo>("Framework::ActionProgressFloatingInfo");
    r.Register<WeaponUpgradeDialog>("Framework::WeaponUpgradeDialog");
    r.Register<WeaponUpgradedNotificationDialog>("Framework::WeaponUpgradedNotificationDialog");
}

} // namespace Framework
