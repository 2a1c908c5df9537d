// Gamepad rumble through SDL's game controller API. The first connected controller that can
// rumble is used; it is looked for again when it goes away. SDL stays out of this header.
#pragma once

#include "platform/haptics/Haptics.h"

#include <memory>
#include <string>

namespace Engine {

// Null with `error` set when SDL's game controller subsystem cannot start.
std::unique_ptr<IHapticsBackend> CreateSdlHapticsBackend(std::string& error);

} // namespace Engine
