#include "platform/sdk/SdkTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/PallixJavaPush.h"

namespace Engine {

void RegisterSdkTypes() {
    auto& r = TypeRegistry::Instance();
    // The name is a separate string, so renaming a class does not change it; text that refers to
    // the type by name depends on it.
    r.Register<PallixJava>("Engine::PallixJava");
    r.Register<PallixJavaPush>("Engine::PallixJavaPush");
    r.Register<AnalyticsEventLine>("Engine::AnalyticsEventLine");
    r.Register<AdMediationSdk>("Engine::AdMediationSdk");
    r.Register<AttributionSdk>("Engine::AttributionSdk");
    r.Register<AdSdkOptions>("Engine::AdSdkOptions");
    r.Register<MediatedNetworkInfo>("Engine::MediatedNetworkInfo");
    r.Register<HouseAdCreative>("Engine::HouseAdCreative");
    r.Register<AttributionSdkOptions>("Engine::AttributionSdkOptions");
    r.Register<AttributionData>("Engine::AttributionData");
}

} // namespace Engine
