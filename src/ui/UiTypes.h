// Registers the user-interface framework's content types.
#pragma once

namespace Framework {
void RegisterUiTypes();
}
