// Drives one crowd renderer through a single looping clip (the first crowd driver): the shader
// time "_DT" runs from animationOffset by frame time / animationLength and wraps (or stops at
// the end when not looping); "_Length" and "_MainTexIndex" go along every frame. Values are
// written into the renderer's own property block in place, so the horde's per-renderer values
// ("_AnimationOffset", "_MainTex") stay.
#pragma once

#include "platform/core/Component.h"

namespace Engine {
class Renderer;
}

namespace Framework {

class ZombieMaterialController : public Engine::Component {
public:
    bool isLoop = true;
    float animationLength = 2.0f;
    int colorIndex = 0;
    float animationOffset = 0.0f;
    float deltaTime = 0.0f; // the "_DT" written last
    bool isFinished = false;

    void RestartAnimation();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void WriteLook();
    Engine::Ref<Engine::Renderer> renderer;
};

} // namespace Framework
