// The renderers of a world object and the shader values game feedback writes into them: the
// hit flash, the locked ("hidden") tint of locked map areas and the objective flash. Values go
// through per-renderer property blocks ("_Flash", "_FlashColor", "_Color"), so objects keep
// sharing their materials.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Engine {
class MeshRenderer;
class SkinnedMeshRenderer;
} // namespace Engine

namespace Framework {

class MaterialController : public Engine::Component {
public:
    // White flash ("_Flash" 1 → 0), or, when the weapon is too weak, the hit-colour flash of the
    // decoration settings; animTime seconds, in-sine. A new flash replaces a running one.
    void HitFlash(bool isWhiteFlash, float animTime);
    // The locked look (at once) or its removal (animated over the unlock time when doAnimation).
    void SetLocked(bool locked, bool doAnimation);
    // Two pulses of "_Flash" up to 0.5 (1.2 s in all): an objective points at this object.
    void ObjectiveFlash();

    // Every renderer below this object, inactive ones included (gathered on first use).
    const std::vector<Engine::Ref<Engine::MeshRenderer>>& MeshRenderers();
    const std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>>& SkinnedMeshRenderers();

protected:
    void Awake() override;

private:
    void Collect();
    void KillFlashes();

    Engine::MaterialPropertyBlock materialBlock;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;
    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> skinnedMeshRenderers;
    std::vector<Engine::Tween> flashTweens; // the running hit flash, one per renderer
    bool collected = false;
};

} // namespace Framework
