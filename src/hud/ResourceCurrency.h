// One flying unit of a resource (pooled): into the HUD (a screen flight to a counter) or out of
// it into the world (a pop-out then a curved flight to a building). It frees itself (deactivates)
// when its flight ends.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace Engine {
class Image;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Framework {

class ResourceCurrency : public Engine::Component, public IPoolable {
public:
    Engine::RectTransform* RectTransform() const { return rectTransform.Get(); }

    // Into the display: scale up, move to (target.x, target.y, 0) over `duration` (in-out sine);
    // at arrival onCompleted, a medium haptic, and the unit is freed.
    void Setup(Engine::Sprite* resourceSprite, float duration, Engine::Vector2 target, Engine::Action onCompleted);
    void Setup(Engine::Sprite* resourceSprite, float duration, Engine::RectTransform* targetRect,
               Engine::Action onCompleted);
    // In the world, from where it stands to targetPos.
    void Setup(Engine::Sprite* resourceSprite, Engine::Vector3 targetPos);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    void Arrived(const Engine::Action& onCompleted);
    void FlyPath(Engine::Vector3 targetPos);
    void Free();

    Engine::Ref<Engine::Image> resourceImage;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

} // namespace Framework
