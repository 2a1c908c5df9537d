// Where the publisher layer reaches services that other parts of the layer provide: the ads
// manager and the attribution bridge. They install themselves here at start-up; until one is
// installed its calls do the harmless thing: ads start-up does nothing and reports the consent
// step as done, nothing is available, show calls answer false (and call their callbacks at once).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class World;
}

namespace PallixSpace {

class IPallixAds {
public:
    virtual ~IPallixAds() = default;
    virtual void Init(Engine::World& world) = 0;
    virtual bool gdprDone() const = 0; // the consent step of the ads start-up is over
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool InterstitialAvailable(const std::string& placement) = 0;
    // Calls onClose when the interstitial closes, or at once when it is not shown (false then).
    virtual bool ShowInterstitial(const std::string& placement, std::function<void()> onClose) = 0;
    virtual bool RewardedAvailable(const std::string& placement) = 0;
    // Calls onRewarded(granted) when the ad ends, or onRewarded(false) at once.
    virtual void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewarded) = 0;
};

class IPallixAttribution {
public:
    virtual ~IPallixAttribution() = default;
    virtual void Start(Engine::World& world) = 0; // the configuration's adjust_id is set
    virtual void TrackEvent(const std::string& token,
                            const std::vector<std::pair<std::string, std::string>>& partnerParameters) = 0;
};

class PallixServiceHooks {
public:
    static void InstallAds(std::shared_ptr<IPallixAds> ads);
    static void InstallAttribution(std::shared_ptr<IPallixAttribution> attribution);
    // The installed service, or the stand-in that does nothing.
    static IPallixAds& Ads();
    static IPallixAttribution& Attribution();
    static bool HasAds();
};

} // namespace PallixSpace
