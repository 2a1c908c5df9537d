// PallixAttribution: the bridge to the attribution SDK, on the persistent "[PallixAttribution]"
// object. Once the layer has initialised it starts the SDK with the configuration's adjust_id,
// then polls for the install's attribution (real time: at about 5, 10, 20, 35, 55, 80 and 110 s,
// then every 30 s) until one is known, and reports it once — unless its network is already the
// layer's source — as the analytics identity and as "conversion_data".
#pragma once

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine {
class AttributionSdk;
class World;
struct AttributionData;
} // namespace Engine

namespace PallixSpace {

// The attribution as reported in "conversion_data".
struct AttributionRawData {
    std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken, costType;
    double costAmount = 0.0;
    std::string costCurrency, fbInstallReferrer;
    int tryCount = 0;
    void Fields(Engine::FieldVisitor& f);
};

// The parts of an install-referrer text the layer uses.
struct FbInstallReferrerData {
    std::string fb_install_referrer_publisher_platform;
    std::string fb_install_referrer_campaign_group_name;
    std::string fb_install_referrer_adgroup_name;
    void Fields(Engine::FieldVisitor& f);
};

class PallixAttribution : public Engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "[PallixAttribution]";
    static constexpr float FIRST_DELAY = 5.0f;     // s
    static constexpr float DELAY_STEP = 5.0f;      // s added after each check …
    static constexpr float MAX_DELAY = 30.0f;      // … while the delay is below this

    static inline Engine::Ref<PallixAttribution> instance;

    // Creates the object and starts the bridge (the configuration's adjust_id is set).
    static void Start(Engine::World& world);
    static void TrackEvent(const std::string& token, std::vector<std::pair<std::string, std::string>> partnerParameters);

    // Reports one attribution found at check number `tryCount` (0 for the first).
    static void Report(const Engine::AttributionData& attribution, int tryCount);

    int tryCount() const { return tries; }
    bool attributionObtained() const { return obtained; }

    static void ResetState();

private:
    Engine::Routine StartRoutine();
    Engine::Routine PollRoutine();
    Engine::AttributionSdk& Sdk();

    int tries = 0;
    bool obtained = false;
};

} // namespace PallixSpace
