// Readable key names for scripts and settings: "a", "7", "space", "return", "escape",
// "up", "left shift", "f5" (case-insensitive; "enter" and "esc" are accepted too).
#pragma once

#include "platform/input/PlatformEvent.h"

#include <string_view>

namespace Engine {

// KeyCode::None when the name is unknown.
KeyCode KeyCodeFromName(std::string_view name);
// Lower-case name of a key; "none" for keys without one.
const char* KeyCodeName(KeyCode key);

} // namespace Engine
