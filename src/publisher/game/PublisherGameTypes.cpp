/*
 * Makes the game-side publisher components known by name and sets up injection for those that use
 * the boosts service. The registry entry gives a class its name; the Inject entry names the
 * Construct method that receives the IBoostsService.
 */
#include "publisher/game/PublisherGameTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/inject/Inject.h"
#include "publisher/game/BoostTimerWidgets.h"
#include "publisher/game/BoostsService.h"
#include "publisher/game/InterstitialDialog.h"
#include "publisher/game/RewardAdButton.h"

namespace PallixSpace {

void RegisterPublisherGameTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Framework::RewardAdButton>("Framework::RewardAdButton");
    r.Register<Framework::DoubleDamageReward>("Framework::DoubleDamageReward");
    r.Register<Framework::DoubleResourceReward>("Framework::DoubleResourceReward");
    r.Register<Framework::DoubleDamageTimerWidget>("Framework::DoubleDamageTimerWidget");
    r.Register<Framework::DoubleResourceTimerWidget>("Framework::DoubleResourceTimerWidget");
    r.Register<Framework::InterstitialDialog>("Framework::InterstitialDialog");
    // The two reward buttons and two timers need the service. Without their entry the pointer
    // would stay null: the buttons would refuse to appear and the timers would not follow their
    // boost.
    Engine::Inject::Register<Framework::DoubleDamageReward>(&Framework::DoubleDamageReward::Construct);
    Engine::Inject::Register<Framework::DoubleResourceReward>(&Framework::DoubleResourceReward::Construct);
    Engine::Inject::Register<Framework::DoubleDamageTimerWidget>(&Framework::DoubleDamageTimerWidget::Construct);
    Engine::Inject::Register<Framework::DoubleResourceTimerWidget>(&Framework::DoubleResourceTimerWidget::Construct);
}

} // namespace PallixSpace
