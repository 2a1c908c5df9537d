// Types of the content module that content files can name.
#pragma once

namespace Engine {

// Registers Engine.Transform (the plain transform kind, so files may name it). Idempotent.
void RegisterContentTypes();

} // namespace Engine
