// Two small road pieces: gates that burst open once the car comes within openGatesDistance
// (also when it is already past them), and objects that only show once the car has passed a
// given X.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>

namespace Engine {
class Animation;
class AnimationClip;
} // namespace Engine

namespace OrrinAudio {
class SoundEffect;
}

namespace Framework {

class RoadGatesBehaviour : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> carTransform;
    float openGatesDistance = 0.0f;
    Engine::Ref<Engine::AnimationClip> gatesOpenAnimationClip; // played by its name on `animation`
    Engine::Ref<Engine::Animation> animation;
    Engine::Ref<OrrinAudio::SoundEffect> gatesSmashed; // optional

    Engine::Event<> OnGatesSmashed;

    bool GatesOpened() const { return gatesOpened; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;

private:
    bool gatesOpened = false;
};

class DisableWhenCarFar : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> toDisable;
    float coordinateToEnable = 0.0f; // world X

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;
};

} // namespace Framework
