// The OpenGL 3.3 core backend. Needs the window's GL context to be current when created and
// whenever the render module draws.
#pragma once

#include "platform/render/RenderBackend.h"

#include <memory>

namespace Engine {

// Null (with one log line) when the current context is not GL 3.3 core or the built-in shaders
// do not compile. `contextAlive` (the window's Window::contextAlive()) turns false when the
// context goes away; the backend then draws nothing and releases nothing (the context took its
// objects with it), so the window and the world may be torn down in either order.
std::unique_ptr<IRenderBackend> CreateGlRenderBackend(std::shared_ptr<const bool> contextAlive = nullptr);

} // namespace Engine
