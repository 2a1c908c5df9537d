// On the car: unlocks steering when the car tutorial completes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class CarTutorialDialog;

class EnableCarControlsOnTutorialFinish : public Engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<CarTutorialDialog> tutorial;
    Engine::EventHandle completedHandle = 0;
};

} // namespace Framework
