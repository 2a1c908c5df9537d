#include "platform/sdk/SdkTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/PallixJavaPush.h"

namespace Engine {

void RegisterSdkTypes() {
    auto& r = TypeRegistry::Instance();
    r.Register<PallixJava>("Engine::PallixJava");
    r.Register<PallixJavaPush>("Engine::PallixJavaPush");
    r.Register<AnalyticsEventLine>("Engine::AnalyticsEventLine");
}

} // namespace Engine
