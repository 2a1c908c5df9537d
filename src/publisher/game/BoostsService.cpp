/*
 * Runs both timed boosts through one helper, Start, which learns from member pointers which state
 * and event to use. Start switches the boost on, raises its event and schedules the end, which
 * clears the state and raises the event again.
 */
#include "publisher/game/BoostsService.h"

#include "app/AppBase.h"
#include "app/Async.h"
#include "publisher/Pallix.h"

namespace Framework::Infrastructure::Services {
namespace {

using Member = BoostState BoostsService::State::*;
using EventMember = Engine::Event<BoostState> BoostsService::State::*;

// The state is stored before the event goes out, so a listener that asks the service sees the
// value it was handed.
void Start(const std::shared_ptr<BoostsService::State>& state, Member boost, EventMember event, float seconds) {
    (*state).*boost = BoostState{true, AppBase::GameTime() + seconds};
    ((*state).*event).Raise((*state).*boost);
    // A weak pointer, so a pending end does not keep the state alive.
    std::weak_ptr<BoostsService::State> weak = state;
    Async::Delay(seconds, [weak, boost, event] {
        std::shared_ptr<BoostsService::State> alive = weak.lock();
        if (!alive) return; // the scene (and its service) is gone
        (*alive).*boost = BoostState{};
        ((*alive).*event).Raise((*alive).*boost);
    });
}

} // namespace

BoostsService::BoostsService() : state(std::make_shared<State>()) {}

void BoostsService::EnableDoubleDamage() {
    Start(state, &State::doubleDamage, &State::onDoubleDamageChange,
          static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleWeaponDamageRewardTime));
}

void BoostsService::EnableDoubleResource() {
    Start(state, &State::doubleResource, &State::onDoubleResourceChange,
          static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleResourceRewardTime));
}

} // namespace Framework::Infrastructure::Services
