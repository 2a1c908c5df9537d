/*
 * Turns the publisher layer's saved record into JSON text and puts it on disk. Fields supplies the
 * keys and WriteSavedSettings does the writing, so a field not named in Fields is never saved.
 */
#include "publisher/PallixSavedSettings.h"

#include "platform/content/Json.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/prefs/AtomicFile.h"

#include <filesystem>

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

bool WriteSavedSettings(const std::string& path, const PallixSavedSettings& settings) {
    std::error_code ec;
    // The error code overload doesn't throw when the folder can't be made. The code isn't
    // examined, because the write below then fails and reports the reason.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (Engine::WriteFileAtomically(path, Engine::Json::ToText(settings, -1), &error)) return true;
    Engine::Log::Error("Setting save exception: " + error);
    return false;
}

} // namespace PallixSpace
