/*
 * Puts the engine's plain transform type into the type registry under its content name.
 */
#include "platform/content/ContentTypes.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Engine {

void RegisterContentTypes() { TypeRegistry::Instance().Register<Transform>("Engine::Transform"); }

} // namespace Engine
