// The OpenGL 3.3 core backend. Needs the window's GL context to be current when created and
// whenever the render module draws.
#pragma once

#include "platform/render/RenderBackend.h"

#include <memory>

namespace Engine {

// Null (with one log line) when the current context is not GL 3.3 core or the built-in shaders
// do not compile.
std::unique_ptr<IRenderBackend> CreateGlRenderBackend();

} // namespace Engine
