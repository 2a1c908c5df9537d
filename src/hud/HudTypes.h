// Registers the heads-up display's content types and injection methods.
#pragma once

namespace Framework {
void RegisterHudTypes();
}
