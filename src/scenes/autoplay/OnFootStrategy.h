// How the built-in player plays the on-foot level: the tutorial's taps where its finger points,
// then the current objective: it walks to what the objective needs, breaks objects for the
// resources that are missing, pays at the camp and the converters, waits out the timed actions
// and claims them, places the truck's parts and assembles it; after the chain it breaks the
// objects whose level events are still open.
#pragma once

#include "scenes/autoplay/AutoplayDriver.h"

#include <string>

namespace Framework {
class BuildingBehaviour;
class Objective;
class ResourceBehaviour;
class ResourceConverterBehaviour;
class VehicleBehaviour;
} // namespace Framework

namespace Framework::Autoplay {

class OnFootStrategy final : public IAutoplayStrategy {
public:
    bool Applies(Engine::World& world) const override;
    void Step(AutoplayDriver& driver, Engine::World& world) override;
    bool Finished(Engine::World& world) const override;
    long ProgressMark(Engine::World& world) const override;
    std::vector<std::string> Report(Engine::World& world) const override;

private:
    bool HandleScreens(AutoplayDriver& d, Engine::World& world);
    bool ClaimReady(AutoplayDriver& d);
    void Pursue(AutoplayDriver& d, Objective* objective);
    bool PursueLevelEvents(AutoplayDriver& d);
    // True when `amount` of `key` is held; otherwise works towards it.
    bool Obtain(AutoplayDriver& d, const std::string& key, int amount);
    void Chop(AutoplayDriver& d, const std::string& key);
    void Break(AutoplayDriver& d, ResourceBehaviour* target);
    void Upgrade(AutoplayDriver& d, int targetLevel);
    void Convert(AutoplayDriver& d, ResourceConverterBehaviour* converter, int outputWanted);
    void Deliver(AutoplayDriver& d, VehicleBehaviour* vehicle, const std::string& key);
    void Assemble(AutoplayDriver& d, VehicleBehaviour* vehicle);
    // Walks towards the point; true (standing still) once within `within`, or, with
    // blockedIsThere, once blocked close to it.
    bool WalkTo(AutoplayDriver& d, const Engine::Vector3& point, float within, const std::string& what,
                bool blockedIsThere = false);
    void WaitFor(AutoplayDriver& d, const std::string& what);
    void EndWait();

    float startTime = -1.0f;
    float lastWalkCheck = 0.0f;
    Engine::Vector3 lastPosition{0};
    float sidestepUntil = 0.0f;
    float sidestepSign = 1.0f;
    float waitStart = -1.0f;
    float longestWait = 0.0f;
    std::string longestWaitFor;
    std::string waitingFor;
    float fingerSeenAt = -1.0f;
};

} // namespace Framework::Autoplay
