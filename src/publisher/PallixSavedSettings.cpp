#include "publisher/PallixSavedSettings.h"

#include "platform/core/Fields.h"

namespace PallixSpace {

void PallixSavedSettings::Fields(Engine::FieldVisitor& f) {
    f("deviceId", deviceId);
    f("source", source);
    f("campaign", campaign);
    f("creative", creative);
    f("tracker", tracker);
    f("externalDeviceId", externalDeviceId);
    f("sourceAppId", sourceAppId);
    f("offlineTime", offlineTime);
    f("level", level);
    f("stage", stage);
    f("trackingPopupShown", trackingPopupShown);
    f("registeredSKAD", registeredSKAD);
    f("noads", noads);
}

} // namespace PallixSpace
