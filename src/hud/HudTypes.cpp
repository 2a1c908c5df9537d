/*
 * Enters the display's component classes in the engine's type registry under their qualified
 * names, and hands the injector the one method through which a dialog here receives its
 * dependencies.
 */
#include "hud/HudTypes.h"

#include "app/ScenePools.h"
#include "cameras/CinematicsService.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "hud/CollectedResourceInfoWidget.h"
#include "hud/GameplayDialog.h"
#include "hud/ResourceCurrency.h"
#include "hud/UiDebugKeys.h"
#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"

namespace Framework {

void RegisterHudTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<GameplayDialog>("Framework::GameplayDialog");
    r.Register<CollectedResourceInfoWidget>("Framework::CollectedResourceInfoWidget");
    r.Register<ResourceCurrency>("Framework::ResourceCurrency");
    r.Register<ActionCompletedNotificationDialog>("Framework::ActionCompletedNotificationDialog");
    r.Register<UiDebugKeys>("Framework::UiDebugKeys");

    // GameplayDialog is the only class here with an injection method; its Construct takes the
    // floating-info pool and the cinematics service.
    Engine::Inject::Register<GameplayDialog>(&GameplayDialog::Construct);
}

} // namespace Framework
