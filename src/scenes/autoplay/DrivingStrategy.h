// How the built-in player drives a driving level, through the joystick's horizontal axis as a
// person would: a decisive swipe clears the steering hint, then it steers towards the densest
// part of the crowd ahead (lanes across the road, counted over the next stretch), never into
// a wall. Done once the level has been left.
#pragma once

#include "scenes/autoplay/AutoplayDriver.h"

#include <functional>
#include <string>

namespace Framework::Autoplay {

class DrivingStrategy final : public IAutoplayStrategy {
public:
    static constexpr int LANES = 7;
    static constexpr float LOOK_AHEAD_FROM = 6.0f; // units ahead of the car
    static constexpr float LOOK_AHEAD_TO = 30.0f;
    static constexpr float WALL_MARGIN = 0.6f;     // kept from the wall lines
    static constexpr float STEER_GAIN = 0.8f;      // stick per unit of lateral error
    static constexpr int SWITCH_MARGIN = 4;        // zombies more before changing lanes

    // A driving level is showing (its car exists).
    bool Applies(Engine::World& world) const override;
    // The stick's horizontal axis for this frame (-1..1; positive steers towards -Z). Each new
    // decision goes to `decide` once (by default an "Autoplay: ..." log line).
    float Steer(Engine::World& world);
    // One frame of the drive through the driver: the stick set to Steer, decisions in its log.
    void Step(AutoplayDriver& driver, Engine::World& world) override;
    std::function<void(const std::string&)> decide;
    // The drive has been driven: its level completed (or left).
    bool Finished(Engine::World& world) const override;
    // Grows with the distance driven (and the hint cleared).
    long ProgressMark(Engine::World& world) const override;

    // The lateral goal (world Z) of the last step.
    float TargetZ() const { return targetZ; }
    const std::string& LastDecision() const { return lastDecision; }

private:
    void Decide(const std::string& line);
    float targetZ = 0.0f;
    int lane = -1;
    bool drove = false;
    std::string lastDecision;
};

} // namespace Framework::Autoplay
