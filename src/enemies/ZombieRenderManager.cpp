/*
 * Each physics step picks one camera transform and hands its position to UpdateGroups, which
 * compares every group's root with the cull radius.
 */
#include "enemies/ZombieRenderManager.h"

#include "cameras/CameraBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace Framework {

void ZombieRenderManager::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("zombieGroups", zombieGroups);
}

void ZombieRenderManager::FixedUpdate() {
    const Engine::Transform* camera = nullptr;
    if (CameraBehaviour* behaviour = CameraBehaviour::Instance()) {
        camera = behaviour->transform();
    } else {
        // The scene's main camera, looked up once: finding it walks every object.
        if (!fallbackCamera)
            if (Engine::Camera* main = Engine::Camera::Main(*world())) fallbackCamera = main->transform();
        // While no main camera has been found the reference stays empty, so the search repeats
        // each step and the groups keep their state.
        camera = fallbackCamera.Get();
    }
    if (camera) UpdateGroups(camera->position());
}

void ZombieRenderManager::UpdateGroups(const Engine::Vector3& cameraPosition) {
    for (const auto& group : zombieGroups) {
        if (!group) continue;
        const bool near = glm::distance(group->transform->position(), cameraPosition) < CULL_DISTANCE;
        // SetActive is called only on a change of state. The comparison above is strict, so a
        // group exactly 35 units away is off.
        if (group->activeSelf() != near) group->SetActive(near);
    }
}

} // namespace Framework
