/*
 * Makes MonoInstaller known to the type registry under the name "Engine::MonoInstaller".
 */
#include "platform/inject/InjectTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/inject/Installer.h"

namespace Engine {

void RegisterInjectTypes() { TypeRegistry::Instance().Register<MonoInstaller>("Engine::MonoInstaller"); }

} // namespace Engine
