/*
 * Offers a rewarded ad on a HUD button for a limited time and pays out when it has been watched.
 * Show checks for an ad and asks CanAppear, then starts the hide timer; a click shows the ad,
 * whose callback runs RewardWatched and hides the button. The base class holds this flow, while
 * the subclasses supply the placement, the condition and the boost to start.
 */
#include "publisher/game/RewardAdButton.h"

#include "app/Async.h"
#include "platform/core/GameObject.h"
#include "publisher/Pallix.h"
#include "publisher/PallixConfig.h"
#include "publisher/game/BoostsService.h"

namespace Framework {

std::string RewardAdButton::GetAdString() const { return PallixSpace::PallixConfig::AD_REWARDED_GENERIC_SKIP; }

void RewardAdButton::Show() {
    if (!PallixSpace::Pallix::RewardedAvailable(GetAdString()) || !CanAppear()) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // A repeated Show restarts the stay. With the default 15 seconds, a second Show at second 10
    // keeps the button until 25; the first timer would have hidden it at 15.
    Engine::StopRoutine(disableRoutine);
    Engine::Ref<RewardAdButton> self(this);
    float stay = static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleRewardButtonStayTime);
    disableRoutine = Async::Delay(stay, [self] {
        if (!self) return;
        self->disableRoutine.Reset();
        self->gameObject()->SetActive(false);
    });
}

void RewardAdButton::ClickPerformed() {
    Button::ClickPerformed();
    std::string placement = GetAdString();
    // Availability is checked again because it may have changed since Show; with no ad ready, the
    // button simply waits for its timer.
    if (!PallixSpace::Pallix::RewardedAvailable(placement)) return;
    Engine::Ref<RewardAdButton> self(this);
    PallixSpace::Pallix::ShowRewarded(placement, [self](bool granted) {
        if (!self) return;
        if (granted) self->RewardWatched();
        Engine::StopRoutine(self->disableRoutine);
        self->gameObject()->SetActive(false);
    });
}

void DoubleDamageReward::Construct(Infrastructure::Services::IBoostsService* service) { boostsService = service; }
std::string DoubleDamageReward::GetAdString() const { return PallixSpace::PallixConfig::AD_REWARDED_DOUBLE_DAMAGE; }
void DoubleDamageReward::RewardWatched() {
    if (boostsService) boostsService->EnableDoubleDamage();
}
// Without a service the button stays hidden, since its reward could not be given.
bool DoubleDamageReward::CanAppear() const { return boostsService && !boostsService->DoubleDamageEnabled().enabled; }

void DoubleResourceReward::Construct(Infrastructure::Services::IBoostsService* service) { boostsService = service; }
std::string DoubleResourceReward::GetAdString() const { return PallixSpace::PallixConfig::AD_REWARDED_DOUBLE_RESOURCE; }
void DoubleResourceReward::RewardWatched() {
    if (boostsService) boostsService->EnableDoubleResource();
}
bool DoubleResourceReward::CanAppear() const {
    return boostsService && !boostsService->DoubleResourceEnabled().enabled;
}

} // namespace Framework
