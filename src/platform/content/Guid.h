// Random identifiers in the 36-character hyphenated lower-case GUID form
// ("3f2c9a1e-7b4d-4e0a-9c61-0d5e8f7a2b13"), drawn from the operating system's random source
// (not the engine's seedable generator: identifiers must differ between installs).
#pragma once

#include <string>
#include <string_view>

namespace Engine {

std::string NewGuid();
// The same into `out` (replacing what it held), which keeps its buffer.
void NewGuid(std::string& out);
bool IsGuidForm(std::string_view text);

} // namespace Engine
