// PallixAds: banners, interstitials and rewarded ads through the ad mediation SDK. A component on
// the persistent "[Ads]" object whose state is process-wide; the game reaches it only through
// the facade Pallix (which adds the no-ads rules), the layer through PallixServiceHooks.
//
// Start-up (routine on "[Ads]"): configuration → consent (the popup while the configuration asks
// for it) → SDK key and initialisation → gdprDone → PallixManager::initialized → "networks_info",
// interstitials, rewarded ads, banner (a banner asked for earlier shows now).
// Loads retry with a growing game-time delay (attempts × 5 s, frozen at the first value ≥ 35 s).
// Interstitial pacing: the start delay ("firstInstallation" 0 and after_first_start > 0 ?
// after_first_start : after_start) until the start-of-game pacing ends, then the gap since the
// last interstitial (between_interstitial_array[n − 1] for the n-th, else between_interstitial)
// and after_rewarded since the last rewarded ad. Every step is reported as an ad event.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class AdMediationSdk;
class World;
struct AdErrorInfo;
struct AdInfo;
struct AdReward;
} // namespace Engine

namespace PallixSpace {

class PallixAds : public Engine::Component {
public:
    // ---- process-wide state, in the order of the layer's data model
    static inline Engine::Ref<PallixAds> adsInstance;
    static inline bool gdprDone = false;
    static inline bool sdkInitialized = false;
    static inline bool interstitialFetching = false, interstitialFetched = false;
    static inline bool _skipStartInterstitialAds = false;
    static inline float fetchRewardDelay = 0.0f, fetchInterstitialDelay = 0.0f; // s
    static inline float gameStartTime = 0.0f;                                    // game time of Init
    static inline float timeSinceLastInterstitial = 0.0f; // game time of the last interstitial
    static inline float timeSinceLastRewarded = 0.0f;     // game time of the last rewarded ad
    static inline float timeBetweenFetch = 35.0f;         // cap of the retry delay, s
    static inline std::vector<int> betweenInterstitialArray; // empty until copied from the configuration
    static inline int interstitalCounter = 0;
    static inline float interstitialFetchCount = 0.0f, rewardedFetchCount = 0.0f;
    static inline std::function<void()> CloseInterstitialCallback;
    static inline std::function<void(bool)> ShowRewardedCallback;
    static inline bool rewarded = false;
    static inline bool rewardedFetching = false, rewardedFetched = false, rewardedShowing = false;
    static inline std::string interstitial_placement, rewarded_placement;
    static inline std::string _bannerAdUnits, _interstitialAdUnits, _rewardedVideoAdUnits;
    static inline bool shouldShowBanner = false;
    static inline bool bannerInitialized = false, bannerShowing = false, _skipGDPR = false;

    enum class remotePlacmentStatus { on = 0, off = 1 };

    static constexpr const char* FIRST_INSTALLATION_KEY = "firstInstallation";
    static constexpr const char* TEST_AD_UNIT = "testId";
    static constexpr float FETCH_DELAY_STEP = 5.0f; // s per failed attempt

    // ---- operations (through PallixServiceHooks / the facade)
    static void Init(Engine::World& world);
    static void ShowBanner();
    static void HideBanner();
    static bool InterstitialAvailable(const std::string& placement);
    static bool ShowInterstitial(const std::string& placement, std::function<void()> onCloseInterstitialCallback);
    static bool RewardedAvailable(const std::string& placement);
    static void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewardedCallback);

    // ---- pacing parts (also read by tests)
    // Seconds before the first interstitial of this run.
    static float StartDelay();
    // Seconds required since the last interstitial before the next one.
    static float InterstitialGap();
    static bool PlacementAllowed(const std::string& placement);
    static bool InterstitialPacingAllows(const std::string& placement);

    // Everything back to the initial state (tests run many worlds in one process).
    static void ResetState();

private:
    static Engine::AdMediationSdk* Sdk();
    static float Now(); // game time
    static void EndStartPacing();
    static void SetUpInterstitials();
    static void SetUpRewarded();
    static void StartFetchInterstitial();
    static void StartFetchRewarded();
    static void SendNetworksInfo();
    static void TrackAdRevenue(const Engine::AdInfo& info, const std::string& placement);

    // SDK notifications
    static void OnInterstitialLoaded(const std::string& unit, const Engine::AdInfo& info);
    static void OnInterstitialLoadFailed(const std::string& unit, const Engine::AdErrorInfo& error);
    static void OnInterstitialDisplayFailed(const std::string& unit, const Engine::AdErrorInfo& error,
                                            const Engine::AdInfo& info);
    static void OnInterstitialDisplayed(const std::string& unit, const Engine::AdInfo& info);
    static void OnInterstitialHidden(const std::string& unit, const Engine::AdInfo& info);
    static void OnInterstitialRevenuePaid(const std::string& unit, const Engine::AdInfo& info);
    static void OnRewardedLoaded(const std::string& unit, const Engine::AdInfo& info);
    static void OnRewardedLoadFailed(const std::string& unit, const Engine::AdErrorInfo& error);
    static void OnRewardedDisplayFailed(const std::string& unit, const Engine::AdErrorInfo& error,
                                        const Engine::AdInfo& info);
    static void OnRewardedReward(const std::string& unit, const Engine::AdReward& reward, const Engine::AdInfo& info);
    static void OnRewardedHidden(const std::string& unit, const Engine::AdInfo& info);
    static void OnRewardedRevenuePaid(const std::string& unit, const Engine::AdInfo& info);
    static void OnBannerRevenuePaid(const std::string& unit, const Engine::AdInfo& info);
    static void OnBannerLoadFailed(const std::string& unit, const Engine::AdErrorInfo& error);

    Engine::Routine StartUpRoutine();
    Engine::Routine FetchInterstitialRoutine();
    Engine::Routine FetchRewardedRoutine();
    Engine::Routine BannerRoutine();
};

} // namespace PallixSpace
