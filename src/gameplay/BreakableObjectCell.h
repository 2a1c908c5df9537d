// One object kind in the weapon screens' lists: its picture, optionally its resource and a
// "new" tag for kinds that the last level-up made breakable. A pooled item.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

namespace Engine {
class GameObject;
class Image;
} // namespace Engine

namespace Framework {

struct DestructibleData;

class BreakableObjectCell : public Engine::Component, public IPoolable {
public:
    static constexpr float APPEAR_DURATION = 0.25f; // seconds
    static constexpr float APPEAR_STAGGER = 0.09f;  // seconds per index

    // Null data hides the cell. animate: scale in after index × 0.09 s.
    void Setup(const DestructibleData* data, bool allowNewTag, int index, bool animate);
    Engine::GameObject* NewTag() const { return newTag.Get(); }
    Engine::Image* ObjectImage() const { return objectImage.Get(); }

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<Engine::Image> objectImage;
    Engine::Ref<Engine::Image> resourceIcon;
    Engine::Ref<Engine::GameObject> newTag;
    Engine::AnimationCurve scaleCurve;
};

} // namespace Framework
