// Switches whole groups of crowd zombies on and off by their distance to the camera: a group
// is active exactly while its root is nearer than CULL_DISTANCE to the camera (the game's
// camera, else the scene's main camera). Checked every physics step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace Engine {
class GameObject;
}

namespace Framework {

class ZombieRenderManager : public Engine::Component {
public:
    static constexpr float CULL_DISTANCE = 35.0f;

    std::vector<Engine::Ref<Engine::GameObject>> zombieGroups;

    // One check against a camera at `cameraPosition` (what every physics step does).
    void UpdateGroups(const Engine::Vector3& cameraPosition);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void FixedUpdate() override;

private:
    Engine::Ref<Engine::Transform> fallbackCamera;
};

} // namespace Framework
