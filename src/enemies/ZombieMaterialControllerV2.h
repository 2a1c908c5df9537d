// Drives one crowd renderer through a baked clip (BakedAnimationInfo): the shader time "_DT"
// runs from StartTime to EndTime at AnimationSpeed + speedOffset per second, wrapping when the
// clip loops and holding EndTime when it does not. A random colour variation is picked at start.
#pragma once

#include "platform/core/Component.h"

namespace Engine {
class Renderer;
}

namespace Framework {

class BakedAnimationInfo;

class ZombieMaterialControllerV2 : public Engine::Component {
public:
    int colorsCount = 1;    // colour variations in the shader
    float deltaTime = 0.0f; // the "_DT" written last
    Engine::Ref<BakedAnimationInfo> currentAnimation;
    bool isFinished = false;
    float speedOffset = 0.0f;

    void SetAnimation(BakedAnimationInfo* animationInfo, float speedOffset);
    void RestartAnimation();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::Renderer> renderer;
};

} // namespace Framework
