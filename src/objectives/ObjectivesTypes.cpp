/*
 * Binds the objective, dialog, waypoint and level-event classes to string names in the type
 * registry, then gives the injector the Construct methods of the three that take services. The
 * names are plain literals, so renaming a class leaves its key unchanged until the string is
 * edited too.
 */
#include "objectives/ObjectivesTypes.h"

#include "cameras/CinematicsService.h"

#include "objectives/LevelEvents.h"
#include "objectives/MapChunk.h"
#include "objectives/ObjectiveDialog.h"
#include "objectives/ObjectiveKinds.h"
#include "objectives/ObjectiveSystem.h"
#include "objectives/TutorialDialog.h"
#include "objectives/WaypointManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterObjectivesTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<ObjectiveSystem>("Framework::ObjectiveSystem");
    r.Register<AssembleObjective>("Framework::AssembleObjective");
    r.Register<ConvertResourcesObjective>("Framework::ConvertResourcesObjective");
    r.Register<DeliverResourceObjective>("Framework::DeliverResourceObjective");
    r.Register<DestroySpecificObjectObjective>("Framework::DestroySpecificObjectObjective");
    r.Register<GatherResourcesObjective>("Framework::GatherResourcesObjective");
    r.Register<GoToAreaObjective>("Framework::GoToAreaObjective");
    r.Register<WeaponUpgradeObjective>("Framework::WeaponUpgradeObjective");
    r.Register<ObjectiveDialog>("Framework::ObjectiveDialog");
    r.Register<ObjectiveLevelEvents>("Framework::ObjectiveLevelEvents");
    r.Register<DestroyObjectLevelEvent>("Framework::DestroyObjectLevelEvent");
    r.Register<RateUpTrigger>("Framework::RateUpTrigger");
    r.Register<MapChunk>("Framework::MapChunk");
    r.Register<WaypointManager>("Framework::WaypointManager");
    r.Register<WaypointTracker>("Framework::WaypointTracker");
    r.Register<TutorialDialog>("Framework::TutorialDialog");

    // These calls add to the registrations above and don't replace them. Until Construct has
    // supplied its cinematics service, ObjectiveSystem::ShowCurrentObjective returns without doing
    // anything, so dropping this line would silently stop the camera pans.
    Engine::Inject::Register<ObjectiveSystem>(&ObjectiveSystem::Construct);
    Engine::Inject::Register<ObjectiveDialog>(&ObjectiveDialog::Construct);
    Engine::Inject::Register<WaypointManager>(&WaypointManager::Construct);
}

} // namespace Framework
