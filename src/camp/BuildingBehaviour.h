// Base of the camp's buildings; the scene controller calls Init on each at start-up.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class BuildingBehaviour : public Engine::Component {
public:
    virtual void Init() {}
};

} // namespace Framework
