// The camera-shake module in one include, and the registration of its content types.
#pragma once

#include "platform/shake/ShakePreset.h"
#include "platform/shake/Shaker.h"
#include "platform/shake/ShakeWorld.h"

namespace Engine {

// Registers ShakePreset and Shaker.
void RegisterShakeTypes();

} // namespace Engine
