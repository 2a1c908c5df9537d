/*
 * Plays the driving level without the general driver: each frame the stick follows
 * DrivingStrategy's Steer while a car exists and is centred otherwise.
 */
#include "scenes/autoplay/DrivingAutoplay.h"

#include "platform/core/Log.h"
#include "scenes/autoplay/DrivingStrategy.h"

namespace Framework::Autoplay {
namespace {

class DrivingAutoplay final : public Engine::IInputSource {
public:
    void Step(Engine::Input& input, Engine::World& world) override {
        if (strategy.Applies(world)) {
            input.SetScriptedAxis("Horizontal", strategy.Steer(world));
            return;
        }
        // Finished stays true after the drive, so the flag keeps the line from being logged every
        // frame.
        if (!reported && strategy.Finished(world)) {
            reported = true;
            Engine::Log::Info("Autoplay: the drive is done");
        }
        input.SetScriptedAxis("Horizontal", 0.0f);
    }

private:
    DrivingStrategy strategy;
    bool reported = false;
};

} // namespace

std::unique_ptr<Engine::IInputSource> CreateDrivingAutoplay() { return std::make_unique<DrivingAutoplay>(); }

} // namespace Framework::Autoplay
