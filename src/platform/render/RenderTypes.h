// Registers the renderer's serialisable components and assets with the type registry.
#pragma once

namespace Engine {
void RegisterRenderTypes();
}
