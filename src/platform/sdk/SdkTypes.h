// Types of the SDK stand-ins module.
#pragma once

namespace Engine {

// Registers the bridge modules and the event line record. Idempotent.
void RegisterSdkTypes();

} // namespace Engine
