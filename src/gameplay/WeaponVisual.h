// A stand-alone weapon model that moves between a back anchor and a hand anchor the way the
// player's weapon does (scale-in from zero, out-back, 0.4 s).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Framework {

class WeaponVisual : public Engine::Component {
public:
    Engine::Vector3 pivotOnBack{0};
    Engine::Vector3 pivotInHand{0};

    void AppearOnBack(Engine::Transform* backTransform);
    void AppearInHand(Engine::Transform* handTransform);

    void Fields(Engine::FieldVisitor& f) override;

private:
    void AppearOnTransform(Engine::Transform* target, const Engine::Vector3& offset);
};

} // namespace Framework
