// Types of the inject module that content files can name.
#pragma once

namespace Engine {

// Registers Engine.MonoInstaller (abstract: scene installers derive from it). Idempotent.
void RegisterInjectTypes();

} // namespace Engine
