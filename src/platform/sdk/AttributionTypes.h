// The attribution the desktop attribution SDK reports, and its build settings.
#pragma once

#include <string>

namespace Engine {

class FieldVisitor;

struct AttributionData {
    std::string adid; // the SDK's device id
    std::string network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken;
    std::string costType;
    double costAmount = 0.0;
    bool hasCostAmount = false;
    std::string costCurrency;
    std::string fbInstallReferrer; // install-referrer JSON text, "" when none
    void Fields(FieldVisitor& f);
};

// The "attributionSdk" block of the publisher build settings.
struct AttributionSdkOptions {
    float delaySeconds = 8.0f; // real time from Start until the attribution is known
    // Reported when its network is not empty; otherwise the SDK never learns one.
    AttributionData attribution;
    void Fields(FieldVisitor& f);
};

} // namespace Engine
