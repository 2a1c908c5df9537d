/*
 * Steers the car towards the crowd by sorting the standing zombies ahead into lanes and aiming at
 * the fullest one. Steer does the work and returns the stick; Step merely passes it to the driver.
 * The chosen lane and targetZ persist between frames, so the car holds its line when nobody is
 * left ahead.
 */
#include "scenes/autoplay/DrivingStrategy.h"

#include "driving/CarBehaviour.h"
#include "driving/CarMovement.h"
#include "driving/CarTutorialDialog.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "ui/UIManager.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Framework::Autoplay {
namespace {
CarTutorialDialog* Hint() {
    auto* ui = dynamic_cast<UIManager*>(IDialogManager::Current());
    return ui ? ui->FindDialogAs<CarTutorialDialog>() : nullptr;
}
} // namespace

bool DrivingStrategy::Applies(Engine::World&) const { return CarBehaviour::Instance() != nullptr; }

// Steer sets drove once it has found a car, so having no car before the level starts does not
// count as finished.
bool DrivingStrategy::Finished(Engine::World&) const { return drove && !CarBehaviour::Instance(); }

// Cut to whole units, so creeping along by fractions is not progress.
long DrivingStrategy::ProgressMark(Engine::World&) const {
    CarBehaviour* car = CarBehaviour::Instance();
    return car ? static_cast<long>(car->transform()->position().x) : 0;
}

void DrivingStrategy::Decide(const std::string& line) {
    if (line == lastDecision) return;
    lastDecision = line;
    if (decide)
        decide(line);
    else
        Engine::Log::Info("Autoplay: " + line);
}

void DrivingStrategy::Step(AutoplayDriver& driver, Engine::World& world) {
    // The hook keeps a reference to the driver, which must therefore outlive this strategy's use.
    if (!decide) decide = [&driver](const std::string& line) { driver.Decide(line); };
    driver.Stick(Engine::Vector2(Steer(world), 0.0f));
}

float DrivingStrategy::Steer(Engine::World&) {
    CarBehaviour* car = CarBehaviour::Instance();
    CarMovement* movement = car ? car->Movement() : nullptr;
    if (!movement) return 0.0f;
    drove = true;
    CarTutorialDialog* hint = Hint();
    if (hint && hint->ShowingTutorial()) {
        Decide("swipe the steering hint away");
        return 1.0f;
    }
    if (!movement->controlsEnabled) return 0.0f; // locked (hint still coming, or a wall impact)
    // Count the standing crowd ahead in lanes across the road.
    Engine::Vector3 c = car->transform()->position();
    float half = movement->roadWidth * 0.5f + 1.5f; // zombies stand up to the walls themselves
    float center = movement->RoadCenter();
    std::array<int, LANES> counts{};
    if (SmashTrigger* trigger = car->GetComponent<SmashTrigger>()) {
        for (const auto& ref : trigger->ZombiesToSmash()) {
            Smashable* z = ref.Get();
            if (!z || z->isSmashed || !z->gameObject()->activeInHierarchy()) continue;
            Engine::Vector3 p = z->transform()->position();
            float ahead = p.x - c.x;
            if (ahead < LOOK_AHEAD_FROM || ahead > LOOK_AHEAD_TO) continue;
            // With a road 11 wide centred on 0, half is 7 and each lane 2 wide: z 3.5 gives 5.25,
            // so lane 5.
            int l = static_cast<int>((p.z - (center - half)) / (2.0f * half) * LANES);
            if (l >= 0 && l < LANES) ++counts[static_cast<std::size_t>(l)];
        }
    }
    auto count = [&counts](int l) { return l < 0 ? 0 : counts[static_cast<std::size_t>(l)]; };
    int best = -1;
    for (int l = 0; l < LANES; ++l)
        if (count(l) > 0 && count(l) > count(best)) best = l;
    // Keep to the chosen lane unless another is clearly denser (no weaving between equals).
    if (lane >= 0 && count(lane) > 0 && count(best) < count(lane) + SWITCH_MARGIN) best = lane;
    float limit = movement->roadWidth * 0.5f - WALL_MARGIN;
    if (best >= 0) {
        float laneZ = center - half + (best + 0.5f) * (2.0f * half / LANES);
        // On that road lane 6 is centred on 6 but the target stops at 4.9.
        targetZ = std::fmax(center - limit, std::fmin(center + limit, laneZ));
        if (best != lane) {
            lane = best;
            char line[96];
            std::snprintf(line, sizeof line, "steer towards the crowd at z %.1f (%d ahead)", targetZ,
                          count(best));
            Decide(line);
        }
    }
    // Positive stick turns the car towards -Z.
    return std::fmax(-1.0f, std::fmin(1.0f, (c.z - targetZ) * STEER_GAIN));
}

} // namespace Framework::Autoplay
