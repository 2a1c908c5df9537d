#include "publisher/PallixServiceHooks.h"

namespace PallixSpace {
namespace {
class NoAds final : public IPallixAds {
public:
    void Init(Engine::World&) override {}
    // Answering true lets code that waits for the consent step go on when there are no ads.
    bool gdprDone() const override { return true; }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool InterstitialAvailable(const std::string&) override { return false; }
    bool ShowInterstitial(const std::string&, std::function<void()> onClose) override {
        // Runs before the function returns, so the caller's close handler is finished by the time
        // it sees false.
        if (onClose) onClose();
        return false;
    }
    bool RewardedAvailable(const std::string&) override { return false; }
    void ShowRewarded(const std::string&, std::function<void(bool)> onRewarded) override {
        if (onRewarded) onRewarded(false);
    }
};

class NoAttribution final : public IPallixAttribution {
public:
    void Start(Engine::World&) override {}
    void TrackEvent(const std::string&, const std::vector<std::pair<std::string, std::string>>&) override {}
};

// A static inside a function is built on first use, so installing doesn't depend on the order in
// which source files are initialised.
std::shared_ptr<IPallixAds>& AdsSlot() {
    static std::shared_ptr<IPallixAds> slot;
    return slot;
}
std::shared_ptr<IPallixAttribution>& AttributionSlot() {
    static std::shared_ptr<IPallixAttribution> slot;
    return slot;
}
} // namespace

void PallixServiceHooks::InstallAds(std::shared_ptr<IPallixAds> ads) { AdsSlot() = std::move(ads); }
void PallixServiceHooks::InstallAttribution(std::shared_ptr<IPallixAttribution> a) { AttributionSlot() = std::move(a); }
bool PallixServiceHooks::HasAds() { return AdsSlot() != nullptr; }

IPallixAds& PallixServiceHooks::Ads() {
    static NoAds none;
    return AdsSlot() ? *AdsSlot() : none;
}

IPallixAttribution& PallixServiceHooks::Attribution() {
    static NoAttribution none;
    return AttributionSlot() ? *AttributionSlot() : none;
}

} // namespace PallixSpace
