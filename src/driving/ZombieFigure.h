// What a road zombie's animator needs of the figure that draws it: play a named animation from
// its start with a speed offset. The stand-in figure poses a low-poly body; a crowd renderer's
// baked-animation controller can sit behind the same call.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Framework {

class ZombieFigure : public Engine::Component {
public:
    // Restarts `animation` from its start; speedOffset adds to its playback rate.
    virtual void PlayAnimation(const std::string& animation, float speedOffset) = 0;
};

// A low-poly figure whose `body` child is posed procedurally: "Idle" sways, "Run" bobs and
// leans forward, any other name (the deaths) topples the body backwards and holds it there.
// Each figure starts at its own phase so a crowd does not move in step.
class StandInZombieFigure : public ZombieFigure {
public:
    Engine::Ref<Engine::Transform> body;
    float runRate = 9.0f;   // strides per second (radians × 1/2π)
    float idleRate = 2.0f;
    float deathDuration = 0.35f; // seconds to topple

    void PlayAnimation(const std::string& animation, float speedOffset) override;
    const std::string& CurrentAnimation() const { return current; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Pose { Idle, Run, Death };
    Pose pose = Pose::Idle;
    std::string current;
    float time = 0.0f;
    float phase = 0.0f;
    float rate = 1.0f;
    float fallSide = 1.0f;
};

} // namespace Framework
