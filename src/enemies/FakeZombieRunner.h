// Scenery: a zombie that runs through `path` (offsets from where it was created) and back,
// forever, turning towards where it runs. It cannot be hit. The routine runs on the
// application's shared runner, so it goes on while the runner's own object is inactive.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/routines/RoutineScheduler.h"

#include <vector>

namespace Framework {

class FakeZombieRunner : public Engine::Component {
public:
    std::vector<Engine::Vector3> path;
    float runSpeedMultiplier = 2.0f; // seconds per unit of distance
    float rotationSpeed = 4.0f;
    Engine::Vector3 originPosition{0};

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static constexpr double LEG_END_TOLERANCE = 1e-6; // seconds short of a leg's end that count as there
    static Engine::Routine Run(Engine::Ref<FakeZombieRunner> self, std::vector<Engine::Vector3> points);
    // Puts the runner `progress` (0..1) of the way from start to target, turning it towards where it runs.
    void StepLeg(const Engine::Vector3& start, const Engine::Vector3& target, const Engine::Vector3& direction,
                 double progress);
    Engine::RoutineHandle routine;
};

} // namespace Framework
