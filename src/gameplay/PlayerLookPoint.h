// The point the standing player turns to: the current target, or one unit ahead of the player
// (or along the raw input while steering). Moved every frame.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class PlayerLookPoint : public Engine::Component {
protected:
    void Update() override;
};

} // namespace Framework
