// Reward-ad buttons of the HUD: offered for doubleRewardButtonStayTime seconds of game time when
// a rewarded ad is ready for their placement and they may appear; a click shows the ad and a
// granted reward runs RewardWatched. Either way the button then goes away.
//
//   RewardAdButton        "AD_REWARDED_GENERIC_SKIP", no reward of its own
//   DoubleDamageReward    "AD_REWARDED_DOUBLE_DAMAGE", starts double damage (not while it runs)
//   DoubleResourceReward  "AD_REWARDED_DOUBLE_RESOURCE", starts double resources (likewise)
#pragma once

#include "platform/routines/RoutineScheduler.h"
#include "ui/Button.h"
#include "ui/IRewardAdButton.h"

#include <string>

namespace Framework {

namespace Infrastructure::Services {
class IBoostsService;
}

class RewardAdButton : public Button, public IRewardAdButton {
public:
    virtual std::string GetAdString() const;
    // Offers the button, or hides it when no ad is ready or it may not appear.
    void Show() override;
    virtual void RewardWatched() {}
    virtual bool CanAppear() const { return true; }
    void ClickPerformed() override;

    bool offered() const { return disableRoutine.IsRunning(); }

protected:
    Engine::RoutineHandle disableRoutine; // the pending hide timer
};

class DoubleDamageReward : public RewardAdButton {
public:
    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    std::string GetAdString() const override;
    void RewardWatched() override;
    bool CanAppear() const override;

private:
    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
};

class DoubleResourceReward : public RewardAdButton {
public:
    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    std::string GetAdString() const override;
    void RewardWatched() override;
    bool CanAppear() const override;

private:
    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
};

} // namespace Framework
