// The random look of a horde: at creation every crowd renderer of every variation gets its own
// property block with a random "_AnimationOffset" in [0, 10] (so they move out of step) and a
// random surface "_MainTex" of its variation's textures (so they don't look alike).
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
class Texture2D;
} // namespace Engine

namespace Framework {

struct ZombieVariation {
    std::string variationName;
    std::vector<Engine::Ref<Engine::Texture2D>> textures;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;
    void Fields(Engine::FieldVisitor& f);
};

class HordeAnimationManager : public Engine::Component {
public:
    static constexpr float MAX_ANIMATION_OFFSET = 10.0f;

    std::vector<ZombieVariation> zombieVariations;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
};

} // namespace Framework
