/*
 * Fills the engine's shared type registry with the publisher layer's classes, pairing each C++
 * type with its qualified name as a string. A single function takes the registry singleton, adds
 * the types of this layer and then hands over to RegisterPublisherGameTypes, which adds the
 * game-side components and their injection methods. It has to run before any content or record
 * that uses these names is read.
 */
#include "publisher/PublisherTypes.h"

#include "platform/core/TypeRegistry.h"
#include "publisher/GdprPopup.h"
#include "publisher/LocalizationData.h"
#include "publisher/PallixAds.h"
#include "publisher/PallixAttribution.h"
#include "publisher/PallixDebug.h"
#include "publisher/PallixLocalizationText.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfigRecords.h"
#include "publisher/PallixSavedSettings.h"
#include "publisher/PallixSendEventJson.h"
#include "publisher/PallixServerManager.h"
#include "publisher/PallixSettings.h"
#include "publisher/RemoteGameConfig.h"
#include "publisher/game/PublisherGameTypes.h"

namespace PallixSpace {

void RegisterPublisherTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    // The string is the key that data uses, and nothing ties it to the C++ name: if a class is
    // renamed, existing data still matches only while its string stays as it is.
    r.Register<PallixManager>("PallixSpace::PallixManager");
    r.Register<PallixServerManager>("PallixSpace::PallixServerManager");
    r.Register<PallixLocalizationText>("PallixSpace::PallixLocalizationText");
    r.Register<PallixSavedSettings>("PallixSpace::PallixSavedSettings");
    r.Register<PallixSendEventJson>("PallixSpace::PallixSendEventJson");
    // Nested types carry their enclosing class in the key, so this one is not found directly under
    // the namespace.
    r.Register<PallixDebug::PallixEngineException>("PallixSpace::PallixDebug::PallixEngineException");
    r.Register<PallixServerManager::PallixServerTime>("PallixSpace::PallixServerManager::PallixServerTime");
    r.Register<RemoteGameConfig>("PallixSpace::RemoteGameConfig");
    r.Register<PallixGameSettings>("PallixSpace::PallixGameSettings");
    r.Register<PallixGameInternals>("PallixSpace::PallixGameInternals");
    r.Register<PallixAdsConfig>("PallixSpace::PallixAdsConfig");
    r.Register<PallixAdsInternals>("PallixSpace::PallixAdsInternals");
    r.Register<PallixAdsPlacments>("PallixSpace::PallixAdsPlacments");
    r.Register<PallixRemoteJSONConfig>("PallixSpace::PallixRemoteJSONConfig");
    r.Register<LocalizationData>("PallixSpace::LocalizationData");
    r.Register<PallixBuildSettings>("PallixSpace::PallixBuildSettings");
    r.Register<PallixAds>("PallixSpace::PallixAds");
    r.Register<GdprPopup>("PallixSpace::GdprPopup");
    r.Register<GdprPopupButton>("PallixSpace::GdprPopupButton");
    r.Register<PallixAttribution>("PallixSpace::PallixAttribution");
    r.Register<AttributionRawData>("PallixSpace::AttributionRawData");
    r.Register<FbInstallReferrerData>("PallixSpace::FbInstallReferrerData");
    RegisterPublisherGameTypes();
}

} // namespace PallixSpace
