// The two timed boosts a rewarded ad grants: double weapon damage and double resources. A
// boost lasts the remote configuration's doubleWeaponDamageRewardTime / doubleResourceRewardTime
// seconds of game time (paused time does not count); every change raises its event.
#pragma once

#include "app/BoostState.h"
#include "platform/core/Event.h"

#include <memory>

namespace Framework::Infrastructure::Services {

class IBoostsService {
public:
    virtual ~IBoostsService() = default;
    virtual Engine::Event<BoostState>& OnDoubleDamageChange() = 0;
    virtual Engine::Event<BoostState>& OnDoubleResourceChange() = 0;
    virtual BoostState DoubleDamageEnabled() const = 0;
    virtual BoostState DoubleResourceEnabled() const = 0;
    virtual void EnableDoubleDamage() = 0;
    virtual void EnableDoubleResource() = 0;
};

class BoostsService final : public IBoostsService {
public:
    BoostsService();

    Engine::Event<BoostState>& OnDoubleDamageChange() override { return state->onDoubleDamageChange; }
    Engine::Event<BoostState>& OnDoubleResourceChange() override { return state->onDoubleResourceChange; }
    BoostState DoubleDamageEnabled() const override { return state->doubleDamage; }
    BoostState DoubleResourceEnabled() const override { return state->doubleResource; }
    // (true, now + duration) at once; (false, 0) after the duration. Each start schedules its
    // own end.
    void EnableDoubleDamage() override;
    void EnableDoubleResource() override;

    // Shared with the pending ends, which may fire after the service (and its scene) is gone.
    struct State {
        BoostState doubleDamage;
        BoostState doubleResource;
        Engine::Event<BoostState> onDoubleDamageChange;
        Engine::Event<BoostState> onDoubleResourceChange;
    };

private:
    std::shared_ptr<State> state;
};

} // namespace Framework::Infrastructure::Services
