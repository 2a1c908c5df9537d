// Registers the serialisable types of every engine module (content names them by type).
#pragma once

namespace Program {
void RegisterEngineTypes();
} // namespace Program
