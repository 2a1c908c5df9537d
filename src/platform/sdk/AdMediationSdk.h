// The desktop stand-in for the ad mediation SDK: "house ads" of the studio, shown in the game's
// window, with the operations and notifications the publisher layer's ads manager uses.
//
//   set-up        SetSdkKey, InitializeSdk → OnSdkInitialized, IsInitialized, SetHasUserConsent,
//                 GetAvailableMediatedNetworks
//   interstitial  LoadInterstitial, IsInterstitialReady, ShowInterstitial(unit, placement)
//   rewarded      LoadRewardedAd, IsRewardedAdReady, ShowRewardedAd(unit, placement)
//   banner        CreateBanner(unit, BottomCenter), SetBannerBackgroundColor, ShowBanner, HideBanner
//
// Behaviour comes from AdSdkOptions (the "adSdk" block of the publisher build settings): a load
// completes after the load latency and fills with the fill rate (a seeded generator of its own,
// so runs repeat); the failure modes make every load fail or every show fail. Notifications are
// delivered on the main thread at the start of a frame (FramePhase::BeforeUpdate), never from
// inside the call that caused them.
//
// Presentation: an overlay canvas of its own, "[AdSdk]", above every game canvas. The banner is
// a strip along the bottom of the screen; interstitial and rewarded ads are a full-screen panel
// with a countdown ("Ad · 5") and a close button ("[AdSdk]/Fullscreen/Close"). The countdown runs
// on real time; a rewarded ad's reward comes when it reaches 0, and closing earlier grants
// nothing. In completeAtOnce mode (tests, headless runs) nothing is drawn and a shown ad plays
// out at the next frame.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/sdk/AdSdkTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Text;
struct AdMediationSdkSprites;

class AdMediationSdk final : public WorldModule {
public:
    // What the attribution SDK is told as the source of ad revenue.
    static constexpr const char* REVENUE_SOURCE = "scrapwood_house_mediation";
    static constexpr int OVERLAY_SORTING_ORDER = 30000;

    enum class BannerPosition { BottomCenter };
    enum class AdKind { Interstitial, Rewarded, Banner };

    explicit AdMediationSdk(World& world);
    ~AdMediationSdk() override;
    static AdMediationSdk& Of(World& world) { return world.Module<AdMediationSdk>(); }

    // Desktop set-up (before InitializeSdk; later calls apply to later loads).
    void Configure(const AdSdkOptions& options);
    const AdSdkOptions& options() const { return settings; }

    // ---- set-up
    void SetSdkKey(const std::string& key);
    void InitializeSdk();
    bool IsInitialized() const { return initialized; }
    void SetHasUserConsent(bool consent);
    bool HasUserConsent() const { return consent; }
    std::vector<MediatedNetworkInfo> GetAvailableMediatedNetworks() const;

    // ---- interstitials
    void LoadInterstitial(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    void ShowInterstitial(const std::string& adUnit, const std::string& placement);

    // ---- rewarded ads
    void LoadRewardedAd(const std::string& adUnit);
    bool IsRewardedAdReady(const std::string& adUnit) const;
    void ShowRewardedAd(const std::string& adUnit, const std::string& placement);

    // ---- banner
    void CreateBanner(const std::string& adUnit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnit, const Color& color);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);

    // ---- notifications (ad unit first)
    Event<> OnSdkInitialized;
    Event<const std::string&, const AdInfo&> OnInterstitialLoaded;
    Event<const std::string&, const AdErrorInfo&> OnInterstitialLoadFailed;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnInterstitialDisplayFailed;
    Event<const std::string&, const AdInfo&> OnInterstitialDisplayed;
    Event<const std::string&, const AdInfo&> OnInterstitialHidden;
    Event<const std::string&, const AdInfo&> OnInterstitialRevenuePaid;
    Event<const std::string&, const AdInfo&> OnRewardedLoaded;
    Event<const std::string&, const AdErrorInfo&> OnRewardedLoadFailed;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnRewardedDisplayFailed;
    Event<const std::string&, const AdInfo&> OnRewardedDisplayed;
    Event<const std::string&, const AdReward&, const AdInfo&> OnRewardedRewardReceived;
    Event<const std::string&, const AdInfo&> OnRewardedHidden;
    Event<const std::string&, const AdInfo&> OnRewardedRevenuePaid;
    Event<const std::string&, const AdInfo&> OnBannerLoaded;
    Event<const std::string&, const AdErrorInfo&> OnBannerLoadFailed;
    Event<const std::string&, const AdInfo&> OnBannerRevenuePaid;

    // ---- desktop facts and controls (QA, input scripts and tests)
    bool fullscreenShowing() const { return showing.active; }
    bool bannerVisible() const;
    // Seconds left on the full-screen countdown; 0 when none runs.
    float countdownRemaining() const;
    // The close button: ends the full-screen ad (no reward before the countdown ended).
    void CloseFullscreen();
    int loadRequests(AdKind kind) const;
    GameObject* overlay() const; // the "[AdSdk]" object, null until something was drawn

    void OnPhase(FramePhase phase) override;

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        double loadDueAt = 0.0;
        AdInfo info;
    };
    struct Showing {
        bool active = false;
        AdKind kind = AdKind::Interstitial;
        std::string adUnit;
        AdInfo info;
        double endsAt = 0.0; // real time
        bool rewarded = false;
    };
    struct Banner {
        bool created = false;
        bool wanted = false; // ShowBanner called, HideBanner not
        bool loaded = false;
        bool loading = false;
        double dueAt = 0.0; // next load or refresh
        Color background{1, 1, 1, 1};
        AdInfo info;
    };

    double Now() const;
    void Load(AdKind kind, const std::string& adUnit);
    void CompleteLoad(AdKind kind, const std::string& adUnit, Slot& slot);
    bool Fill(AdInfo& info, AdErrorInfo& error, AdKind kind, const std::string& adUnit);
    void Show(AdKind kind, const std::string& adUnit, const std::string& placement);
    void FinishCountdown();
    void EndFullscreen(bool deliverNow); // else at the next frame
    void PumpBanner(double now);
    std::map<std::string, Slot>& Slots(AdKind kind);
    const std::map<std::string, Slot>& Slots(AdKind kind) const;
    bool IsReady(AdKind kind, const std::string& adUnit) const;

    // ---- presentation
    void EnsureOverlay();
    void ShowPanel();
    void HidePanel();
    void UpdateCountdownText();
    void ShowBannerStrip(bool visible);

    World& world;
    AdSdkOptions settings;
    std::mt19937 random;
    std::string sdkKey;
    bool initializing = false;
    bool initialized = false;
    double initDueAt = 0.0;
    bool consent = false;
    std::map<std::string, Slot> interstitials, rewardeds;
    Showing showing;
    std::vector<std::function<void()>> pending; // notifications for the next frame
    std::map<std::string, Banner> banners;
    int loadCounts[3] = {0, 0, 0};
    std::uint64_t creativeSerial = 0;

    std::unique_ptr<AdMediationSdkSprites> sprites;
    Ref<GameObject> root;
    Ref<GameObject> panel;
    Ref<GameObject> bannerStrip;
    Ref<Text> countdownText;
    Ref<Text> panelTitle;
    Ref<Text> panelBody;
    Ref<Text> bannerText;
    int shownCountdown = -1;
};

} // namespace Engine
