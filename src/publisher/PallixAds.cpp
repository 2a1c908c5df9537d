// PallixAds — sections: access and time · Init and start-up · pacing · interstitials · rewarded
// ads · banner · fetch routines · SDK notifications · reset.
#include "publisher/PallixAds.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "publisher/GdprManager.h"
#include "publisher/PallixAdsContexts.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixSettings.h"

namespace PallixSpace {
namespace {
// Passed to SendAdEvent where an event has no placement or network to name.
const std::string NONE;
const std::string BANNER_PLACEMENT = "banner";
int firstInstallation = 0;          // the preference, read at Init
bool bannerHandlersRegistered = false;
Engine::RoutineHandle bannerRoutine;

} // namespace

// ---- access and time -----------------------------------------------------------------------
Engine::AdMediationSdk* PallixAds::Sdk() {
    // Null when there is no ads object or it has no world, so callers test the result before using
    // it.
    Engine::World* w = adsInstance ? adsInstance->world() : nullptr;
    return w ? &Engine::AdMediationSdk::Of(*w) : nullptr;
}

// The pacing stamps are taken from this clock and compared by difference, so they must not be
// mixed with times from another one.
float PallixAds::Now() {
    Engine::World* w = adsInstance ? adsInstance->world() : nullptr;
    return w ? w->time.time : 0.0f;
}

// The start-of-game pacing is over for this run, and the first-run delay for later runs.
void PallixAds::EndStartPacing() {
    // The two flags reach differently far. This one switches the current run from the start delay
    // to the gap rules; the preference below is written on the first call only and makes later
    // runs use after_start.
    _skipStartInterstitialAds = true;
    if (firstInstallation == 1) return;
    firstInstallation = 1;
    if (Engine::World* w = adsInstance ? adsInstance->world() : nullptr)
        w->Module<Engine::PlayerPrefs>().SetInt(FIRST_INSTALLATION_KEY, 1);
}

// ---- Init and start-up ---------------------------------------------------------------------
void PallixAds::Init(Engine::World& world) {
    // A second call must not restart the clocks or create another ads object, so it returns before
    // touching anything.
    if (adsInstance) return;
    Engine::GameObject* go = world.CreateGameObject("[Ads]");
    world.scenes.DontDestroyOnLoad(go);
    adsInstance = go->AddComponent<PallixAds>();
    // All three stamps start at the moment of Init, so the start delay is counted from here and
    // not from the launch of the program.
    gameStartTime = timeSinceLastInterstitial = timeSinceLastRewarded = world.time.time;
    firstInstallation = world.Module<Engine::PlayerPrefs>().GetInt(FIRST_INSTALLATION_KEY, 0);

    if (PallixRemoteConfig::adsConfig.test_ads) {
        // With test_ads set, one test unit serves all three formats; otherwise each format gets
        // its own id from the configuration.
        _bannerAdUnits = _interstitialAdUnits = _rewardedVideoAdUnits = TEST_AD_UNIT;
    } else {
        _bannerAdUnits = PallixRemoteConfig::adsInternalSettings.banner_id;
        _interstitialAdUnits = PallixRemoteConfig::adsInternalSettings.interstitial_id;
        _rewardedVideoAdUnits = PallixRemoteConfig::adsInternalSettings.rewarded_id;
    }
    Engine::AdMediationSdk::Of(world).Configure(PallixSettings::Current().adSdk);
    Engine::StartRoutine(*adsInstance, adsInstance->StartUpRoutine());
}

// Runs the start-up in a fixed order: configuration, consent, SDK, manager, then the ad formats.
// The waits poll once a frame and have no time limit, so a stage that isn't ready holds back
// everything after it.
Engine::Routine PallixAds::StartUpRoutine() {
    while (!PallixRemoteConfig::initialized)
        co_await Engine::NextFrame{};
    // There are two ways out: the configuration doesn't ask for consent, which sets _skipGDPR, or
    // consent is stored. Until then init() runs each frame, so a popup that was merely closed is
    // shown again on the next pass.
    for (;;) {
        if (!PallixRemoteConfig::IsNotUserConsentSet()) {
            _skipGDPR = true;
            break;
        }
        if (GdprManager::gdprConsent()) break;
        GdprManager::init();
        co_await Engine::NextFrame{};
    }

    Engine::AdMediationSdk& sdk = Engine::AdMediationSdk::Of(*world());
    // Subscribed before InitializeSdk so that its notification can't be missed. The handler passes
    // on a consent stored in an earlier run, when ClickAccept has not run in this one.
    sdk.OnSdkInitialized.Add([] {
        if (GdprManager::gdprConsent())
            if (Engine::AdMediationSdk* s = Sdk()) s->SetHasUserConsent(true);
        sdkInitialized = true;
    });
    sdk.SetSdkKey(PallixSettings::Current().adSdkKey);
    sdk.InitializeSdk();
    while (!(sdkInitialized && sdk.IsInitialized()))
        co_await Engine::NextFrame{};
    // The loop above ended with consent stored or _skipGDPR set, so this normally passes at once;
    // it waits if the consent was withdrawn in the meantime.
    if (PallixRemoteConfig::IsNotUserConsentSet())
        while (!(GdprManager::gdprConsent() || _skipGDPR))
            co_await Engine::NextFrame{};
    gdprDone = true;

    while (!PallixManager::initialized)
        co_await Engine::NextFrame{};
    SendNetworksInfo();
    const PallixGameInternals& kinds = PallixRemoteConfig::gameInternalSettings;
    // No-ads keeps interstitials and the banner from being set up, but not rewarded ads.
    if (kinds.interstitial_enabled && !PallixManager::noAds) SetUpInterstitials();
    if (kinds.rewarded_enabled) SetUpRewarded();
    if (kinds.banner_enabled && !PallixManager::noAds) {
        // Must be set before ShowBanner, which otherwise only records the request in
        // shouldShowBanner again and returns.
        bannerInitialized = true;
        if (shouldShowBanner) ShowBanner();
    }
    betweenInterstitialArray = PallixRemoteConfig::adsConfig.between_interstitial_array;
}

void PallixAds::SendNetworksInfo() {
    if (Engine::AdMediationSdk* sdk = Sdk())
        PallixManager::SendEvent("networks_info", AdsContexts::Networks(sdk->GetAvailableMediatedNetworks()));
}

// ---- pacing --------------------------------------------------------------------------------
float PallixAds::StartDelay() {
    const PallixAdsConfig& c = PallixRemoteConfig::adsConfig;
    // With after_first_start 60 and after_start 30, the delay is 60 s until the preference has
    // been set and 30 s from then on. An after_first_start of 0 gives 30 s in both cases.
    return static_cast<float>(firstInstallation == 0 && c.after_first_start > 0 ? c.after_first_start : c.after_start);
}

// Counter 0 (the start pacing ended through a rewarded ad, no interstitial yet) has no array
// entry: between_interstitial applies then.
float PallixAds::InterstitialGap() {
    int n = interstitalCounter;
    // The counter already includes the last ad shown. With the array {30, 60}, the gap after the
    // first interstitial is entry 0, 30 s, after the second 60 s, and from the third on
    // between_interstitial. Testing n >= 1 first keeps the index from going below 0.
    if (n >= 1 && betweenInterstitialArray.size() >= static_cast<std::size_t>(n))
        return static_cast<float>(betweenInterstitialArray[n - 1]);
    return static_cast<float>(PallixRemoteConfig::adsConfig.between_interstitial);
}

bool PallixAds::PlacementAllowed(const std::string& placement) {
    // The first entry with this name decides, and a status other than "on" blocks it. A placement
    // that isn't listed is allowed.
    for (const PallixAdsPlacments& p : PallixRemoteConfig::adsPlacmentSettings)
        if (p.placement == placement) return p.status == "on";
    return true;
}

bool PallixAds::InterstitialPacingAllows(const std::string& placement) {
    if (!sdkInitialized || interstitialFetching) return false;
    if (!PlacementAllowed(placement)) return false;
    float t = Now();
    // During the start pacing only the start delay counts; the other two gaps are ignored. With
    // Init at 2 s and a delay of 30 s, the first interstitial is allowed from 32 s.
    if (!_skipStartInterstitialAds) return t - gameStartTime >= StartDelay();
    // Both gaps must have passed. With a gap of 60 s, after_rewarded 30 s, the last interstitial
    // at 100 s and the last rewarded ad at 140 s, the next one is allowed from 170 s, not 160 s.
    return t - timeSinceLastInterstitial >= InterstitialGap() &&
           t - timeSinceLastRewarded >= static_cast<float>(PallixRemoteConfig::adsConfig.after_rewarded);
}

// ---- interstitials -------------------------------------------------------------------------
bool PallixAds::InterstitialAvailable(const std::string& placement) {
    Engine::AdMediationSdk* sdk = Sdk();
    // The no-ads flag isn't part of this answer; Pallix::InterstitialAvailable adds that test.
    return sdk && InterstitialPacingAllows(placement) && sdk->IsInterstitialReady(_interstitialAdUnits);
}

// True means the SDK was asked to show an ad, and onClose is then kept until the ad is hidden or
// fails to display. On false, onClose has already been called before the return.
bool PallixAds::ShowInterstitial(const std::string& placement, std::function<void()> onClose) {
    Engine::AdMediationSdk* sdk = Sdk();
    if (sdk && sdkInitialized && !PallixManager::noAds && InterstitialPacingAllows(placement)) {
        if (sdk->IsInterstitialReady(_interstitialAdUnits)) {
            // The callback and placement are stored before the SDK call because the notification
            // handlers read them.
            CloseInterstitialCallback = std::move(onClose);
            interstitial_placement = placement;
            PallixManager::SendAdEvent("int_start", placement, placement, false);
            EndStartPacing();
            // The loaded ad is used up. Without this, the fetch routine started when the ad closes
            // would find the flag set and end at once.
            interstitialFetched = false;
            sdk->ShowInterstitial(_interstitialAdUnits, placement);
            timeSinceLastInterstitial = Now();
            // Selects the next entry of betweenInterstitialArray for the following gap.
            ++interstitalCounter;
            return true;
        }
        // Reported only when the pacing allowed an ad but none was loaded; a request refused by
        // pacing sends no event.
        PallixManager::SendAdEvent("int_nofill", placement, placement, true);
    }
    if (onClose) onClose();
    return false;
}

void PallixAds::SetUpInterstitials() {
    Engine::AdMediationSdk* sdk = Sdk();
    if (!sdk) return;
    sdk->OnInterstitialLoaded.Add(&PallixAds::OnInterstitialLoaded);
    sdk->OnInterstitialLoadFailed.Add(&PallixAds::OnInterstitialLoadFailed);
    sdk->OnInterstitialDisplayFailed.Add(&PallixAds::OnInterstitialDisplayFailed);
    sdk->OnInterstitialDisplayed.Add(&PallixAds::OnInterstitialDisplayed);
    sdk->OnInterstitialHidden.Add(&PallixAds::OnInterstitialHidden);
    sdk->OnInterstitialRevenuePaid.Add(&PallixAds::OnInterstitialRevenuePaid);
    // The handlers are in place before the first load is requested, so its result reaches them.
    StartFetchInterstitial();
}

// ---- rewarded ads --------------------------------------------------------------------------
bool PallixAds::RewardedAvailable(const std::string& placement) {
    Engine::AdMediationSdk* sdk = Sdk();
    // Rewarded ads have no time pacing: the SDK state, the placement's status and a loaded ad
    // decide.
    return sdk && sdkInitialized && !rewardedFetching && PlacementAllowed(placement) &&
           sdk->IsRewardedAdReady(_rewardedVideoAdUnits);
}

void PallixAds::ShowRewarded(const std::string& placement, std::function<void(bool)> onRewarded) {
    Engine::AdMediationSdk* sdk = Sdk();
    // RewardedAvailable is false when Sdk() is null, so sdk can be used without a further test
    // below.
    if (!(sdkInitialized && RewardedAvailable(placement))) {
        if (onRewarded) onRewarded(false);
        return;
    }
    rewarded_placement = placement;
    // Keeps FetchRewardedRoutine from loading another ad until this one is hidden or fails to
    // display.
    rewardedShowing = true;
    PallixManager::SendAdEvent("rew_start", placement, placement, false);
    ShowRewardedCallback = std::move(onRewarded);
    // Clears the result of the previous ad; otherwise closing this one early would still pay out.
    rewarded = false;
    rewardedFetched = false;
    sdk->ShowRewardedAd(_rewardedVideoAdUnits, placement);
    timeSinceLastRewarded = Now();
}

void PallixAds::SetUpRewarded() {
    Engine::AdMediationSdk* sdk = Sdk();
    if (!sdk) return;
    sdk->OnRewardedLoaded.Add(&PallixAds::OnRewardedLoaded);
    sdk->OnRewardedLoadFailed.Add(&PallixAds::OnRewardedLoadFailed);
    sdk->OnRewardedDisplayFailed.Add(&PallixAds::OnRewardedDisplayFailed);
    sdk->OnRewardedRewardReceived.Add(&PallixAds::OnRewardedReward);
    sdk->OnRewardedHidden.Add(&PallixAds::OnRewardedHidden);
    sdk->OnRewardedRevenuePaid.Add(&PallixAds::OnRewardedRevenuePaid);
    StartFetchRewarded();
}

// ---- banner --------------------------------------------------------------------------------
void PallixAds::ShowBanner() {
    if (PallixManager::noAds) return;
    if (!bannerInitialized) {
        // Too early to show anything: the request is remembered, and StartUpRoutine carries it out
        // once banners are enabled.
        shouldShowBanner = true;
        return;
    }
    // One banner routine at a time: a second request during its 5 s wait would show a second banner.
    if (bannerRoutine.IsRunning() || !adsInstance) return;
    bannerRoutine = Engine::StartRoutine(*adsInstance, adsInstance->BannerRoutine());
}

void PallixAds::HideBanner() {
    // A banner on screen is hidden and reported. With none showing, only the remembered request is
    // cleared.
    if (bannerInitialized && bannerShowing) {
        PallixManager::SendAdEvent("banner_hide", NONE, NONE, true);
        bannerShowing = false;
        if (Engine::AdMediationSdk* sdk = Sdk()) sdk->HideBanner(_bannerAdUnits);
    } else {
        shouldShowBanner = false;
    }
}

Engine::Routine PallixAds::BannerRoutine() {
    Engine::AdMediationSdk& sdk = Engine::AdMediationSdk::Of(*world());
    while (!(PallixManager::initialized && sdkInitialized && sdk.IsInitialized()))
        co_await Engine::NextFrame{};
    co_await Engine::WaitForSeconds(5.0f);
    // Tested again because no-ads may have been set during the waits above.
    if (bannerShowing || PallixManager::noAds) co_return;
    // The routine runs again for a banner shown after a hide, so the flag keeps the handlers from
    // being added twice, which would count revenue double.
    if (!bannerHandlersRegistered) {
        bannerHandlersRegistered = true;
        sdk.OnBannerRevenuePaid.Add(&PallixAds::OnBannerRevenuePaid);
        sdk.OnBannerLoadFailed.Add(&PallixAds::OnBannerLoadFailed);
    }
    PallixManager::SendAdEvent("banner_init", NONE, NONE, true);
    sdk.CreateBanner(_bannerAdUnits, Engine::AdMediationSdk::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(_bannerAdUnits, Engine::Color{1, 1, 1, 1});
    bannerShowing = true;
    shouldShowBanner = false;
    sdk.ShowBanner(_bannerAdUnits);
}

// ---- fetch routines ------------------------------------------------------------------------
void PallixAds::StartFetchInterstitial() {
    if (adsInstance) Engine::StartRoutine(*adsInstance, adsInstance->FetchInterstitialRoutine());
}
void PallixAds::StartFetchRewarded() {
    if (adsInstance) Engine::StartRoutine(*adsInstance, adsInstance->FetchRewardedRoutine());
}

// Retries until an ad is loaded. A failed load needs no restart: OnInterstitialLoadFailed clears
// interstitialFetching, and this loop makes the next attempt after its wait.
Engine::Routine PallixAds::FetchInterstitialRoutine() {
    for (;;) {
        if (interstitialFetched) co_return;
        // The delay grows with the number of attempts since the last success. If the step were 5
        // s, the first attempt would come after 0 s, the second after a wait of 5 s, the third
        // after 10 s. Once the delay reaches timeBetweenFetch it is no longer recomputed and stays
        // there until ResetState.
        if (fetchInterstitialDelay < timeBetweenFetch) fetchInterstitialDelay = interstitialFetchCount * FETCH_DELAY_STEP;
        co_await Engine::WaitForSeconds(fetchInterstitialDelay);
        // Going back to the top ends the routine if an ad has arrived during the wait, or waits
        // another round if a load is still pending.
        if (interstitialFetched || interstitialFetching) continue;
        interstitialFetching = true;
        interstitialFetchCount += 1.0f;
        PallixManager::SendAdEvent("int_fetch", NONE, NONE, true);
        if (Engine::AdMediationSdk* sdk = Sdk()) sdk->LoadInterstitial(_interstitialAdUnits);
    }
}

Engine::Routine PallixAds::FetchRewardedRoutine() {
    for (;;) {
        if (rewardedFetched) co_return;
        if (fetchRewardDelay < timeBetweenFetch) fetchRewardDelay = rewardedFetchCount * FETCH_DELAY_STEP;
        co_await Engine::WaitForSeconds(fetchRewardDelay);
        // Same scheme as for interstitials, with one more condition: no load is requested while a
        // rewarded ad is on screen.
        if (rewardedFetched || rewardedFetching || rewardedShowing) continue;
        rewardedFetching = true;
        rewardedFetchCount += 1.0f;
        PallixManager::SendAdEvent("rew_fetch", NONE, NONE, true);
        if (Engine::AdMediationSdk* sdk = Sdk()) sdk->LoadRewardedAd(_rewardedVideoAdUnits);
    }
}

// ---- SDK notifications ---------------------------------------------------------------------
void PallixAds::TrackAdRevenue(const Engine::AdInfo& info, const std::string& placement) {
    Engine::World* w = adsInstance ? adsInstance->world() : nullptr;
    if (!w) return;
    // The placement is the game's own name, not the network's placement from the ad info, and the
    // revenue is reported as US dollars.
    Engine::AttributionSdk::Of(*w).TrackAdRevenue(
        {Engine::AdMediationSdk::REVENUE_SOURCE, info.revenue, "USD", info.networkName, placement});
}

void PallixAds::OnInterstitialLoaded(const std::string&, const Engine::AdInfo& info) {
    interstitialFetching = false;
    // Ends the fetch routine at its next check; a new one is started after the ad has been shown.
    interstitialFetched = true;
    interstitialFetchCount = 0.0f;
    PallixManager::SendAdEvent("int_loaded", NONE, info.networkName, info.networkPlacement, info.revenue,
                               AdsContexts::LoadedAd(info), true);
    PallixManager::SendEvent("waterfall_info_int_loaded", AdsContexts::Waterfall(info.waterfallInfo));
}

void PallixAds::OnInterstitialLoadFailed(const std::string&, const Engine::AdErrorInfo& error) {
    interstitialFetching = false;
    interstitialFetched = false;
    PallixManager::SendAdEvent("int_not_loaded", NONE, AdsContexts::Error(error), true);
    PallixManager::SendEvent("waterfall_info_int_not_loaded", AdsContexts::Waterfall(error.waterfallInfo));
    interstitial_placement.clear();
}

void PallixAds::OnInterstitialDisplayFailed(const std::string&, const Engine::AdErrorInfo&, const Engine::AdInfo&) {
    // The member is emptied before the call, so the callback runs at most once, and one that
    // requests another interstitial can store a new callback without having it wiped here.
    if (auto callback = std::exchange(CloseInterstitialCallback, nullptr)) callback();
    interstitialFetching = false;
    interstitialFetched = false;
    // The earlier fetch routine ended when this ad was loaded, so a new one is needed.
    StartFetchInterstitial();
}

void PallixAds::OnInterstitialDisplayed(const std::string&, const Engine::AdInfo& info) {
    // Replaces the time of the request with the time the ad appeared.
    timeSinceLastInterstitial = Now();
    PallixManager::SendAdEvent("int_shown", interstitial_placement, info.networkName, info.networkPlacement,
                               info.revenue, interstitial_placement, false);
}

void PallixAds::OnInterstitialHidden(const std::string&, const Engine::AdInfo&) {
    if (auto callback = std::exchange(CloseInterstitialCallback, nullptr)) callback();
    // Stamped once more on closing, so the time spent watching the ad doesn't count towards the
    // next gap.
    timeSinceLastInterstitial = Now();
    StartFetchInterstitial();
}

void PallixAds::OnInterstitialRevenuePaid(const std::string&, const Engine::AdInfo& info) {
    PallixManager::SendAdEvent("int_paid", interstitial_placement, info.networkName, info.networkPlacement,
                               info.revenue, interstitial_placement, false);
    TrackAdRevenue(info, interstitial_placement);
}

void PallixAds::OnRewardedLoaded(const std::string&, const Engine::AdInfo& info) {
    rewardedFetching = false;
    rewardedFetched = true;
    // Brings the computed retry delay back to 0 for the next fetch, as long as it hasn't reached
    // timeBetweenFetch.
    rewardedFetchCount = 0.0f;
    PallixManager::SendAdEvent("rew_loaded", NONE, info.networkName, info.networkPlacement, info.revenue,
                               AdsContexts::LoadedAd(info), true);
    PallixManager::SendEvent("waterfall_info_rew_loaded", AdsContexts::Waterfall(info.waterfallInfo));
}

void PallixAds::OnRewardedLoadFailed(const std::string&, const Engine::AdErrorInfo& error) {
    rewardedFetching = false;
    rewardedFetched = false;
    PallixManager::SendAdEvent("rew_not_loaded", NONE, AdsContexts::Error(error), true);
    PallixManager::SendEvent("waterfall_info_rew_not_loaded", AdsContexts::Waterfall(error.waterfallInfo));
    rewarded_placement.clear();
}

void PallixAds::OnRewardedDisplayFailed(const std::string&, const Engine::AdErrorInfo&, const Engine::AdInfo&) {
    // The caller gets its answer here, without a reward, since a failed display isn't followed up
    // by a later call of this callback.
    if (auto callback = std::exchange(ShowRewardedCallback, nullptr)) callback(false);
    rewardedFetched = false;
    rewardedShowing = false;
    StartFetchRewarded();
}

void PallixAds::OnRewardedReward(const std::string&, const Engine::AdReward&, const Engine::AdInfo& info) {
    // Only notes the reward; the game's callback waits until the ad is hidden.
    rewarded = true;
    PallixManager::SendAdEvent("rew_shown", rewarded_placement, info.networkName, info.networkPlacement,
                               info.revenue, rewarded_placement, false);
}

void PallixAds::OnRewardedHidden(const std::string&, const Engine::AdInfo&) {
    // True only if the reward notification came before the ad was hidden, so a player who closes
    // early gets false.
    if (auto callback = std::exchange(ShowRewardedCallback, nullptr)) callback(rewarded);
    // A rewarded ad late enough in the run ends the start pacing: the next interstitial has to
    // wait after_rewarded anyway, which is already past the start delay.
    if (Now() - gameStartTime + static_cast<float>(PallixRemoteConfig::adsConfig.after_rewarded) > StartDelay())
        EndStartPacing();
    timeSinceLastRewarded = Now();
    // Cleared before the new fetch starts, because the routine requests no load while this flag is
    // set.
    rewardedShowing = false;
    StartFetchRewarded();
}

void PallixAds::OnRewardedRevenuePaid(const std::string&, const Engine::AdInfo& info) {
    PallixManager::SendAdEvent("rew_paid", rewarded_placement, info.networkName, info.networkPlacement,
                               info.revenue, rewarded_placement, false);
    TrackAdRevenue(info, rewarded_placement);
}

void PallixAds::OnBannerRevenuePaid(const std::string&, const Engine::AdInfo& info) {
    // No handler for a displayed banner is registered, so one revenue notification yields both the
    // shown and the paid event.
    PallixManager::SendAdEvent("banner_shown", BANNER_PLACEMENT, info.networkName, info.networkPlacement,
                               info.revenue, NONE, true);
    PallixManager::SendAdEvent("banner_paid", BANNER_PLACEMENT, info.networkName, info.networkPlacement,
                               info.revenue, NONE, true);
    TrackAdRevenue(info, BANNER_PLACEMENT);
}

void PallixAds::OnBannerLoadFailed(const std::string&, const Engine::AdErrorInfo& error) {
    PallixManager::SendAdEvent("banner_not_loaded", NONE, AdsContexts::Error(error), true);
    PallixManager::SendEvent("waterfall_info_banner_not_loaded", AdsContexts::Waterfall(error.waterfallInfo));
}

// ---- reset ---------------------------------------------------------------------------------
// The SDK and its subscriptions belong to the world and end with it; a new world starts clean.
void PallixAds::ResetState() {
    // These statics outlive the world, so a value left out here would leak into the next one.
    // Clearing adsInstance also lets Init get past its early return.
    if (adsInstance) Engine::Object::DestroyImmediate(adsInstance->gameObject());
    adsInstance = nullptr;
    gdprDone = sdkInitialized = false;
    interstitialFetching = interstitialFetched = false;
    _skipStartInterstitialAds = false;
    fetchRewardDelay = fetchInterstitialDelay = 0.0f;
    gameStartTime = timeSinceLastInterstitial = timeSinceLastRewarded = 0.0f;
    // The ceiling in seconds at which both fetch routines stop recomputing their delay.
    timeBetweenFetch = 35.0f;
    betweenInterstitialArray.clear();
    interstitalCounter = 0;
    interstitialFetchCount = rewardedFetchCount = 0.0f;
    CloseInterstitialCallback = nullptr;
    ShowRewardedCallback = nullptr;
    rewarded = rewardedFetching = rewardedFetched = rewardedShowing = false;
    interstitial_placement.clear();
    rewarded_placement.clear();
    _bannerAdUnits.clear();
    _interstitialAdUnits.clear();
    _rewardedVideoAdUnits.clear();
    shouldShowBanner = bannerInitialized = bannerShowing = _skipGDPR = false;
    firstInstallation = 0;
    // The next world's SDK has no banner subscriptions yet, so BannerRoutine has to add them
    // again.
    bannerHandlersRegistered = false;
    bannerRoutine.Reset();
}

} // namespace PallixSpace
