// The press/release animation of a Button (a component on the button's object).
#pragma once

#include "platform/core/Event.h"

namespace Framework {

class IButtonAnimation {
public:
    virtual ~IButtonAnimation() = default;
    virtual void Init() = 0;
    virtual void PressAnimation(Engine::Action callback) = 0;
    virtual void ReleaseAnimation(Engine::Action callback) = 0;
    virtual void SetInteractable(bool interactable) = 0;
};

} // namespace Framework
