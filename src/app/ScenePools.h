// The scene pools placed in the scenes and bound by the container from the scene's instance:
// effects (hit sparks, loot pick-up puffs, death effects) and floating infos over the world
// (health bars, damage numbers, level hints, pile infos, flying currency).
#pragma once

#include "app/GameObjectPool.h"

namespace Framework {

class VfxPool : public GameObjectPool {};

class FloatingInfoPool : public GameObjectPool {};

} // namespace Framework
