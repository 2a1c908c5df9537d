/*
 * Gives the crowd renderers their random look in a single pass in Awake, walking variations and
 * then their renderers, with no work per frame afterwards.
 */
#include "enemies/HordeAnimationManager.h"

#include "enemies/CrowdShaderIds.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

namespace Framework {

void ZombieVariation::Fields(Engine::FieldVisitor& f) {
    f("variationName", variationName);
    f("textures", textures);
    f("meshRenderers", meshRenderers);
}

void HordeAnimationManager::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("zombieVariations", zombieVariations);
}

void HordeAnimationManager::Awake() {
    Engine::MaterialPropertyBlock block;
    for (const ZombieVariation& variation : zombieVariations) {
        for (const auto& renderer : variation.meshRenderers) {
            if (!renderer) continue;
            // The same block is refilled for each renderer, so without the clear a variation that
            // has no textures would carry over the previous variation's texture.
            block.Clear();
            block.SetFloat(CrowdShaderIds::AnimationOffset(), Engine::Random::Range(0.0f, MAX_ANIMATION_OFFSET));
            if (!variation.textures.empty()) {
                // The pick is used as an index, so Range has to leave out its upper end: 3
                // textures allow 0, 1 or 2.
                const int pick = Engine::Random::Range(0, static_cast<int>(variation.textures.size()));
                block.SetTexture(Engine::Shader::MainTexId(), variation.textures[static_cast<size_t>(pick)].Get());
            }
            renderer->SetPropertyBlock(block);
        }
    }
}

} // namespace Framework
