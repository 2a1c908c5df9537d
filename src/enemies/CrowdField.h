// A field of crowd zombies laid out in groups along a road (+X): groupCount groups every
// groupSpacing units, each of zombiesPerGroup copies of the crowd prefab scattered over
// groupRadius, alternating sides of the road. At creation it makes the groups, hands them to
// the render manager (distance culling) and gives them the horde's random look, then starts
// each zombie on a random clip of `animations` with a small random speed offset.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace Engine {
class GameObject;
class Texture2D;
} // namespace Engine

namespace Framework {

class BakedAnimationInfo;
class ZombieRenderManager;

class CrowdField : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> zombiePrefab; // a MeshRenderer with a ZombieMaterialControllerV2
    std::vector<Engine::Ref<BakedAnimationInfo>> animations;
    std::vector<Engine::Ref<Engine::Texture2D>> surfaces;
    Engine::Ref<ZombieRenderManager> renderManager;
    int groupCount = 10;
    int zombiesPerGroup = 30;
    float groupSpacing = 20.0f;
    float groupRadius = 4.0f;
    float roadHalfWidth = 5.0f;
    float speedOffsetRange = 0.15f;

    int ZombieCount() const { return static_cast<int>(zombies.size()); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> zombies;
};

} // namespace Framework
