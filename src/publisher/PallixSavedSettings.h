// PallixSavedSettings: the publisher layer's own small record, kept as "/PallixSettings.json"
// in the data folder (one JSON object, members in this order).
#pragma once

#include <string>

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct PallixSavedSettings {
    std::string deviceId; // chosen once
    std::string source;   // install attribution
    std::string campaign;
    std::string creative;
    std::string tracker;
    std::string externalDeviceId;
    std::string sourceAppId;         // the attribution's ad group
    float offlineTime = 0.0f;        // s of offline play not reported yet
    int level = 0;                   // last level passed to LevelStart
    int stage = 0;                   // last stage passed to StageStart
    bool trackingPopupShown = false; // iOS only
    bool registeredSKAD = false;     // iOS only
    bool noads = false;

    void Fields(Engine::FieldVisitor& f);
};

// Writes the record to `path` by crash-safe replace (its folder created first); logs
// "Setting save exception: " with the reason and returns false when it can't.
bool WriteSavedSettings(const std::string& path, const PallixSavedSettings& settings);

} // namespace PallixSpace
