// SDL key and controller codes to the engine's (internal to window/).
#pragma once

#include "platform/input/PlatformEvent.h"

#include <cstdint>

namespace Engine {
// KeyCode::None for keys the engine does not name.
KeyCode TranslateKey(std::int32_t sdlKeycode);
// 0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right trigger; -1 for others.
int TranslateAxis(std::uint8_t sdlAxis);
// -1..1 for sticks with y up-positive (SDL's y runs down), 0..1 for triggers.
float AxisValue(std::uint8_t sdlAxis, std::int16_t raw);
} // namespace Engine
