/*
 * Builds a whole crowd in one pass at Awake: a horde object, then groups beside it under the same
 * parent, then zombies inside each group. While it spawns, it gathers the mesh renderers into one
 * variation and passes each group to the render manager if there is one. The horde stays inactive
 * until it has received the complete variation, so handing that over must come before the final
 * activation.
 */
#include "enemies/CrowdField.h"

#include "enemies/BakedAnimationInfo.h"
#include "enemies/HordeAnimationManager.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "enemies/ZombieRenderManager.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace Framework {

void CrowdField::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("zombiePrefab", zombiePrefab);
    f("animations", animations);
    f("surfaces", surfaces);
    f("renderManager", renderManager);
    f("groupCount", groupCount);
    f("zombiesPerGroup", zombiesPerGroup);
    f("groupSpacing", groupSpacing);
    f("groupRadius", groupRadius);
    f("roadHalfWidth", roadHalfWidth);
    f("speedOffsetRange", speedOffsetRange);
}

void CrowdField::Awake() {
    if (!zombiePrefab) {
        Engine::Log::Error("CrowdField on " + gameObject()->GetName() + ": no zombie prefab");
        return;
    }
    // The look is given before the horde wakes, as a horde placed in content has it.
    Engine::GameObject* hordeObject = world()->CreateGameObject("Horde");
    hordeObject->transform->SetParent(transform(), false);
    hordeObject->SetActive(false);
    auto* horde = hordeObject->AddComponent<HordeAnimationManager>();
    ZombieVariation variation{"Field", surfaces, {}};

    for (int g = 0; g < groupCount; ++g) {
        Engine::GameObject* group = world()->CreateGameObject("Group " + std::to_string(g));
        group->transform->SetParent(transform(), false);
        // Even groups stand at plus half of roadHalfWidth and odd ones at minus half: with 5 that
        // is 2.5 and -2.5.
        const float side = (g % 2 == 0 ? 1.0f : -1.0f) * roadHalfWidth * 0.5f;
        group->transform->SetLocalPosition({groupSpacing * static_cast<float>(g), 0.0f, side});
        for (int i = 0; i < zombiesPerGroup; ++i) {
            const Engine::Vector2 at = Engine::Random::insideUnitCircle() * groupRadius;
            const Engine::Vector3 local(at.x, 0.0f, at.y);
            const Engine::Quaternion facing = Engine::Rotation::Euler(0.0f, Engine::Random::Range(-180.0f, 180.0f), 0.0f);
            Engine::GameObject* zombie = Engine::Instantiate(*zombiePrefab, group->transform);
            // The zombie is already a child of its group here, so the scatter offset counts from
            // the group's centre and not from the field's.
            zombie->transform->SetLocalPositionAndRotation(local, facing);
            zombies.emplace_back(zombie);
            if (auto* r = zombie->GetComponent<Engine::MeshRenderer>()) variation.meshRenderers.emplace_back(r);
            // A prefab without the driver, or an empty animations list, still yields a zombie; it
            // merely gets no clip from here.
            if (auto* driver = zombie->GetComponent<ZombieMaterialControllerV2>(); driver && !animations.empty()) {
                // The upper bound has to be exclusive, since the pick indexes the vector directly.
                const int pick = Engine::Random::Range(0, static_cast<int>(animations.size()));
                driver->SetAnimation(animations[static_cast<size_t>(pick)].Get(),
                                     Engine::Random::Range(-speedOffsetRange, speedOffsetRange));
            }
        }
        if (renderManager) renderManager->zombieGroups.emplace_back(group);
    }
    horde->zombieVariations.push_back(std::move(variation));
    hordeObject->SetActive(true);
}

} // namespace Framework
