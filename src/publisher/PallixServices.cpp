/*
 * Connects the service interfaces to the static functions of the ads manager and the attribution
 * bridge. The adapters hold no state of their own: calls go straight through, and whatever changes
 * does so in PallixAds and PallixAttribution. Installing again therefore only swaps one empty
 * adapter for another.
 */
#include "publisher/PallixServices.h"

#include "publisher/GdprPopup.h"
#include "publisher/PallixAds.h"
#include "publisher/PallixAttribution.h"
#include "publisher/PallixServiceHooks.h"

#include <memory>

namespace PallixSpace {
namespace {

class AdsHook final : public IPallixAds {
public:
    void Init(Engine::World& world) override { PallixAds::Init(world); }
    // Read afresh on each call, so a caller that polls sees the change as soon as PallixAds makes
    // it.
    bool gdprDone() const override { return PallixAds::gdprDone; }
    void ShowBanner() override { PallixAds::ShowBanner(); }
    void HideBanner() override { PallixAds::HideBanner(); }
    bool InterstitialAvailable(const std::string& placement) override {
        return PallixAds::InterstitialAvailable(placement);
    }
    bool ShowInterstitial(const std::string& placement, std::function<void()> onClose) override {
        // The callback arrives by value and is moved on, which spares a second copy of what it
        // captures.
        return PallixAds::ShowInterstitial(placement, std::move(onClose));
    }
    bool RewardedAvailable(const std::string& placement) override { return PallixAds::RewardedAvailable(placement); }
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewarded) override {
        PallixAds::ShowRewarded(placement, std::move(onRewarded));
    }
};

class AttributionHook final : public IPallixAttribution {
public:
    void Start(Engine::World& world) override { PallixAttribution::Start(world); }
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>& partnerParameters) override {
        PallixAttribution::TrackEvent(token, partnerParameters);
    }
};

} // namespace

void InstallPublisherServices() {
    PallixServiceHooks::InstallAds(std::make_shared<AdsHook>());
    PallixServiceHooks::InstallAttribution(std::make_shared<AttributionHook>());
}

// Resets the state behind the adapters but leaves them installed, so HasAds answers as it did
// before.
void ResetPublisherServices() {
    PallixAds::ResetState();
    PallixAttribution::ResetState();
    // The whole object that carries the popup is destroyed, not just the component. The pointer is
    // cleared afterwards because it is needed here to find that object.
    if (GdprPopup::instance) Engine::Object::DestroyImmediate(GdprPopup::instance->gameObject());
    GdprPopup::instance = nullptr;
}

} // namespace PallixSpace
