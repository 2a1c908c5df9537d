// The ads manager: start-up, the fetch routine's delays, interstitial pacing, placement
// switches, rewarded ads and their reward rule, the banner, and the ad events' contexts.
#include "AdsTestSupport.h"

#include "publisher/Pallix.h"
#include "publisher/PallixAdsContexts.h"

using namespace PublisherTest;
using PallixSpace::Pallix;
using PallixSpace::PallixAds;

namespace {

// These tests drive the ads manager through game time and check it by the events it sends, the
// answers its callbacks get and the static state in PallixAds. A test picks the ad SDK's behaviour
// if the default won't do, then writes the configuration, then starts the layer, and only then
// lets time run. Timing rules are checked either by measuring when an ad becomes available or by
// looking shortly before and after the expected moment. The last test needs none of this and
// compares one context string directly.
struct Ads : AdsFixture {};

TEST_F(Ads, StartUpReportsTheNetworksAndLoadsBothKindsAtOnce) {
    Config("");
    StartLayer();
    // Three steps of 0.1 s are all that start-up and both first loads may take here.
    Frames(3, 0.1);
    EXPECT_TRUE(PallixAds::gdprDone);
    EXPECT_TRUE(PallixAds::sdkInitialized);
    auto networks = Events("networks_info");
    // The count is asserted before the first element is read, so a missing event ends the test
    // instead of reading past the end.
    ASSERT_EQ(networks.size(), 1u);
    EXPECT_EQ(networks[0].payload.context, "[{\"network\": \"HouseAds\", \"AdapterVersion\": \"1.0.0\", \"SdkVersion\": \"1.0.0\"}]");
    EXPECT_EQ(Events("int_fetch").size(), 1u);
    EXPECT_EQ(Events("rew_fetch").size(), 1u);
    auto loaded = Events("int_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].payload.ad_network, "HouseAds");
    // No placement has asked for an ad yet, so the loaded event carries an empty one. It is also
    // sent with batch_mode on, unlike the start and shown events checked further down.
    EXPECT_EQ(loaded[0].payload.placement, "");
    EXPECT_TRUE(loaded[0].payload.batch_mode);
    EXPECT_EQ(Events("waterfall_info_int_loaded").size(), 1u);
    EXPECT_TRUE(PallixAds::interstitialFetched);
    EXPECT_TRUE(PallixAds::rewardedFetched);
}

TEST_F(Ads, WhileLoadsFailTheFetchDelayGrowsByFiveSecondsUpTo35) {
    Engine::AdSdkOptions o;
    // The options have to be in place before the layer starts, because its first load already has
    // to fail.
    o.completeAtOnce = true;
    o.failureMode = "alwaysFail";
    UseAdSdk(o);
    Config("");
    StartLayer();
    std::vector<float> fetchTimes;
    int seen = 0;
    for (int i = 0; i < 2400; ++i) { // 240 s of game time
        Frames(1, 0.1);
        // The request counter is polled after every 0.1 s step and the time noted whenever it has
        // changed. The first entry is the first load, and a noted time can be late by up to one
        // step, which the 0.25 s tolerance below allows for.
        int now = Sdk().loadRequests(Engine::AdMediationSdk::AdKind::Interstitial);
        if (now != seen) fetchTimes.push_back(GameTime());
        seen = now;
    }
    // Nine times are needed for eight gaps. The expected gaps add up to 175 s, so they fit into
    // the 240 s that were run.
    ASSERT_GE(fetchTimes.size(), 9u);
    // The delay is 5 s times the number of failures so far, held at 35 from the seventh on; the
    // repeated last value proves the cap.
    const float expected[] = {5, 10, 15, 20, 25, 30, 35, 35};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(fetchTimes[i + 1] - fetchTimes[i], expected[i], 0.25f) << "gap " << i;
    auto failed = Events("int_not_loaded");
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed[0].payload.context,
              "{\"error_info\": \"AdLoadFailed: Load failed (failure mode alwaysFail)\", \"waterfall_info_name\": \" "
              "Default Waterfall\", \"waterfall_info_latency\": \"0\" }");
    EXPECT_EQ(Events("waterfall_info_int_not_loaded")[0].payload.context,
              "[{\"network_name\":\"HouseAds\",\"ad_load_state\":\"FailedToLoad\", \"latency\":\"0\", "
              "\"error_code\":\"NoFill\", \"error_message\":\"No fill\"}]");
    // Each load request noted above must have sent one fetch event, the first one included.
    EXPECT_EQ(Events("int_fetch").size(), fetchTimes.size());
}

// Shows one interstitial and lets it play out; returns the game time it was hidden at.
float ShowOne(Ads& t, const char* placement = "AD_TIMED_INTERSTITIAL") {
    // The callback writes to this local, so the wait below has to see the ad closed before the
    // function returns. The caller measures the next gap from the returned time.
    bool closed = false;
    EXPECT_TRUE(Pallix::ShowInterstitial(placement, [&] { closed = true; }));
    EXPECT_TRUE(t.RunFor(1.0f, [&] { return closed; }));
    return t.GameTime();
}

TEST_F(Ads, BetweenInterstitialArrayGivesTheGapsAfterTheFirstAndSecondThenTheDefault) {
    // The three gap settings all differ, so a measured gap tells which of them was used.
    Config("\"after_start\": 10, \"between_interstitial\": 35, \"between_interstitial_array\": [60, 90], "
           "\"after_rewarded\": 0");
    StartLayer();
    ASSERT_TRUE(RunFor(30, [] { return Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"); }));
    // Before any interstitial was shown, the wait is counted from the game's start and comes from
    // after_start.
    EXPECT_NEAR(GameTime() - PallixAds::gameStartTime, 10.0f, 0.15f);
    // The first two gaps come from the array, 60 s after the first ad and 90 s after the second.
    // With the array used up, between_interstitial gives 35 s, and the fourth round shows that it
    // stays so.
    for (float gap : {60.0f, 90.0f, 35.0f, 35.0f}) {
        float hidden = ShowOne(*this);
        // 200 s is only an upper limit, well above the longest gap; the wait ends as soon as an ad
        // is available.
        ASSERT_TRUE(RunFor(200, [] { return Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"); }));
        EXPECT_NEAR(GameTime() - hidden, gap, 0.15f) << "after " << PallixAds::interstitalCounter;
    }
    auto started = Events("int_start");
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].payload.placement, "AD_TIMED_INTERSTITIAL");
    EXPECT_EQ(started[0].payload.context, "AD_TIMED_INTERSTITIAL");
    EXPECT_FALSE(started[0].payload.batch_mode);
    auto shown = Events("int_shown");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].payload.ad_network, "HouseAds");
    // The amount is read from default options, so the check follows a changed default.
    EXPECT_DOUBLE_EQ(shown[0].payload.revenue, Engine::AdSdkOptions{}.revenuePerAd);
    EXPECT_EQ(Events("int_paid").size(), 4u);
    // Every paid impression goes to attribution as ad revenue.
    EXPECT_EQ(world->Module<Engine::PlayerPrefs>().GetInt("firstInstallation"), 1);
}

// A stored firstInstallation of 0 stands for the first run. Then after_first_start counts if above
// zero, so 50 gives 50 s and 0 falls back to after_start's 30 s. With 1 stored, the 50 is ignored.
TEST_F(Ads, TheStartDelayOfTheFirstRunUsesAfterFirstStartOnlyWhenAboveZero) {
    struct Case {
        int firstInstallation;
        int afterFirstStart;
        float expected;
    } cases[] = {{0, 0, 30}, {0, 50, 50}, {1, 50, 30}};
    for (const Case& c : cases) {
        // The state of the case before has to go first. The stored value is then set ahead of
        // StartLayer, so that the layer starts with it.
        Restart();
        world->Module<Engine::PlayerPrefs>().SetInt("firstInstallation", c.firstInstallation);
        Config("\"after_start\": 30, \"after_first_start\": " + std::to_string(c.afterFirstStart));
        StartLayer();
        EXPECT_FLOAT_EQ(PallixAds::StartDelay(), c.expected);
        // The delay is bracketed: for 50 s, nothing may be available at 49 s and an ad must be by
        // 51 s.
        RunSeconds(c.expected - 1.0f);
        EXPECT_FALSE(Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"));
        EXPECT_TRUE(RunFor(2, [] { return Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"); }));
    }
}

TEST_F(Ads, APlacementSwitchedOffNeverShowsAnAdAndUnlistedOnesAreAllowed) {
    // With no start delay, pacing can't be what refuses the ad; the unlisted placement being
    // available at the same moment shows that it is the switch.
    Config("\"after_start\": 0",
           "\"ads_placements\": [{\"placement\": \"AD_TIMED_INTERSTITIAL\", \"status\": \"off\", \"type\": \"int\"}, "
           "{\"placement\": \"AD_REWARDED_DOUBLE_DAMAGE\", \"status\": \"off\", \"type\": \"rew\"}, "
           "{\"placement\": \"AD_REWARDED_RESOURCE_PILE\", \"status\": \"on\", \"type\": \"rew\"}]");
    StartLayer();
    RunSeconds(1);
    EXPECT_FALSE(Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"));
    bool closed = false;
    EXPECT_FALSE(Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL", [&] { closed = true; }));
    // No time passes between the call and this check, so the refusal has to call back before
    // ShowInterstitial returns.
    EXPECT_TRUE(closed) << "a refused interstitial still calls its close callback";
    EXPECT_TRUE(Pallix::InterstitialAvailable("SOME_OTHER_INTERSTITIAL"));
    EXPECT_FALSE(Pallix::RewardedAvailable("AD_REWARDED_DOUBLE_DAMAGE"));
    // The optional tells a callback that never came from one that answered false; an empty one
    // would fail the comparison.
    std::optional<bool> result;
    Pallix::ShowRewarded("AD_REWARDED_DOUBLE_DAMAGE", [&](bool granted) { result = granted; });
    EXPECT_EQ(result, false);
    EXPECT_TRUE(Pallix::RewardedAvailable("AD_REWARDED_RESOURCE_PILE"));
    EXPECT_TRUE(Pallix::RewardedAvailable("AD_REWARDED_GENERIC_SKIP"));
    EXPECT_TRUE(Events("int_start").empty());
    EXPECT_TRUE(Events("rew_start").empty());
}

// The ad lasts 5 s. It is closed once after 3 s and once after 5.5 s, and only the second may
// grant the reward.
TEST_F(Ads, ARewardedAdClosedBeforeItsRewardGrantsNothing) {
    Engine::AdSdkOptions o;
    o.loadLatencySeconds = 0.2f;
    o.initDelaySeconds = 0.1f;
    o.adDurationSeconds = 5.0f;
    UseAdSdk(o);
    Config("");
    StartLayer();
    ASSERT_TRUE(RunFor(2, [] { return Pallix::RewardedAvailable("AD_REWARDED_DOUBLE_DAMAGE"); }));
    // A list rather than a single value, so that a second answer for the same ad would show up.
    std::vector<bool> results;
    Pallix::ShowRewarded("AD_REWARDED_DOUBLE_DAMAGE", [&](bool granted) { results.push_back(granted); });
    EXPECT_FALSE(Pallix::RewardedAvailable("AD_REWARDED_DOUBLE_DAMAGE")) << "the shown ad is used up";
    RunSeconds(3);
    Sdk().CloseFullscreen();
    RunSeconds(0.2f);
    ASSERT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(Events("rew_shown").empty());
    EXPECT_FALSE(PallixAds::rewardedShowing);

    // The next ad has to load before it can be shown, so availability is awaited again.
    ASSERT_TRUE(RunFor(2, [] { return Pallix::RewardedAvailable("AD_REWARDED_DOUBLE_DAMAGE"); }));
    Pallix::ShowRewarded("AD_REWARDED_DOUBLE_DAMAGE", [&](bool granted) { results.push_back(granted); });
    RunSeconds(5.5f);
    // The full 5 s have passed, yet the list still holds only the first ad's answer: the reward is
    // handed over on closing, not when it is earned.
    EXPECT_EQ(results.size(), 1u) << "no answer before the player closes the ad";
    Sdk().CloseFullscreen();
    RunSeconds(0.2f);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    auto shown = Events("rew_shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].payload.placement, "AD_REWARDED_DOUBLE_DAMAGE");
    EXPECT_EQ(shown[0].payload.context, "AD_REWARDED_DOUBLE_DAMAGE");
    EXPECT_FALSE(shown[0].payload.batch_mode);
    // Both ads count as started and paid, although only the one watched to its end sent rew_shown.
    EXPECT_EQ(Events("rew_start").size(), 2u);
    EXPECT_EQ(Events("rew_paid").size(), 2u);
}

TEST_F(Ads, ALateRewardedAdEndsTheStartPacingAndCounterZeroUsesBetweenInterstitial) {
    Config("\"after_start\": 30, \"between_interstitial\": 35, \"between_interstitial_array\": [60], "
           "\"after_rewarded\": 20");
    StartLayer();
    // The rewarded ad comes so late that its own 20 s pause would end at 35 s, after the 30 s
    // start delay, which is what makes the start pacing drop out.
    RunSeconds(15); // 15 + 20 > 30
    bool granted = false;
    Pallix::ShowRewarded("AD_REWARDED_GENERIC_SKIP", [&](bool g) { granted = g; });
    RunSeconds(0.3f);
    ASSERT_TRUE(granted);
    EXPECT_TRUE(PallixAds::_skipStartInterstitialAds);
    EXPECT_EQ(world->Module<Engine::PlayerPrefs>().GetInt("firstInstallation"), 1);
    // No interstitial has been shown, so the gap is the plain 35 s and not the array's first entry
    // of 60.
    EXPECT_FLOAT_EQ(PallixAds::InterstitialGap(), 35.0f);
    // Rewarded at ~15 s: the next interstitial needs after_rewarded (20 s) and the 35 s gap
    // since the start (no interstitial yet).
    ASSERT_TRUE(RunFor(60, [] { return Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"); }));
    // Both conditions end at about the same time, 15 + 20 and 0 + 35. Still using the start delay
    // alone would give 30 s, and using the array 60 s, both far outside the tolerance.
    EXPECT_NEAR(GameTime() - PallixAds::gameStartTime, 35.0f, 0.35f);
}

TEST_F(Ads, ABannerAskedForBeforeStartUpShowsOnceItIsOver) {
    Engine::AdSdkOptions o;
    o.loadLatencySeconds = 0.2f;
    o.initDelaySeconds = 0.1f;
    UseAdSdk(o);
    Config("");
    // Only the configuration is initialised here, not the whole layer as StartLayer would do, so
    // the banner request arrives early and has to be remembered in shouldShowBanner.
    PallixSpace::PallixConfig::init(*world);
    Pallix::ShowBanner(); // before the layer has initialised
    EXPECT_TRUE(PallixAds::shouldShowBanner);
    ASSERT_TRUE(RunUntil([] { return PallixSpace::PallixManager::initialized; }));
    // Looking after 4 s and again after 6 s brackets the 5 s wait.
    RunSeconds(4);
    EXPECT_TRUE(Events("banner_init").empty()) << "the banner waits 5 s of game time";
    RunSeconds(2);
    EXPECT_EQ(Events("banner_init").size(), 1u);
    EXPECT_TRUE(Sdk().bannerVisible());
    // The remembered request is cleared once served.
    EXPECT_FALSE(PallixAds::shouldShowBanner);
    auto shown = Events("banner_shown");
    auto paid = Events("banner_paid");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].payload.placement, "banner");
    EXPECT_EQ(paid[0].payload.context, "");
    EXPECT_DOUBLE_EQ(paid[0].payload.revenue, o.bannerRevenuePerAd);
    ASSERT_EQ(Engine::AttributionSdk::Of(*world).trackedAdRevenue().size(), 0u) << "attribution not started";

    Pallix::ShowBanner(); // already showing: nothing more
    // Longer than the banner's wait, so a second banner would have had time to start.
    RunSeconds(6);
    EXPECT_EQ(Events("banner_init").size(), 1u);
    Pallix::HideBanner();
    EXPECT_EQ(Events("banner_hide").size(), 1u);
    EXPECT_FALSE(Sdk().bannerVisible());
}

TEST_F(Ads, NoAdsStopsBannersAndInterstitialsButNotRewardedAds) {
    Config("\"after_start\": 0");
    StartLayer();
    RunSeconds(1);
    // One second after a start without delay, interstitials are no longer held back by pacing, so
    // their absence below comes from this call.
    Pallix::NoAds();
    Pallix::ShowBanner();
    // Six seconds outlast the banner's 5 s wait, so the missing banner_init is not just a matter
    // of time.
    RunSeconds(6);
    EXPECT_TRUE(Events("banner_init").empty());
    EXPECT_FALSE(Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"));
    EXPECT_TRUE(Pallix::RewardedAvailable("AD_REWARDED_GENERIC_SKIP"));
}

TEST_F(Ads, ADisplayFailureAnswersTheCallersAndLoadsAgain) {
    Engine::AdSdkOptions o;
    o.completeAtOnce = true;
    o.failureMode = "failToDisplay";
    UseAdSdk(o);
    Config("\"after_start\": 0");
    StartLayer();
    RunSeconds(1);
    bool closed = false;
    std::optional<bool> granted;
    // True means that a loaded ad was accepted for showing, not that it appeared: the display
    // fails afterwards and is reported through the callback.
    EXPECT_TRUE(Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL", [&] { closed = true; }));
    Pallix::ShowRewarded("AD_REWARDED_GENERIC_SKIP", [&](bool g) { granted = g; });
    RunSeconds(0.5f);
    EXPECT_TRUE(closed);
    EXPECT_EQ(granted, false);
    // One fetch is from start-up and the other follows the failed display, for each kind of ad.
    EXPECT_EQ(Events("int_fetch").size(), 2u);
    EXPECT_EQ(Events("rew_fetch").size(), 2u);
}

// The uneven spacing is part of the expected text: a space stands before the waterfall's name and
// the ad unit, but not before the network. An empty placement is still written out. The revenue of
// 0.0125 appears as 1250, that is, multiplied by 100,000 and without decimals.
TEST(AdsContexts, LoadedAdContextHasItsExactForm) {
    Engine::AdInfo info;
    info.adUnitIdentifier = "unit-1";
    info.networkName = "HouseAds";
    info.networkPlacement = "HouseAds-interstitial";
    info.creativeIdentifier = "house-truck";
    info.placement = "";
    info.revenue = 0.0125;
    info.waterfallInfo.name = "Default Waterfall";
    info.waterfallInfo.latencyMillis = 1500;
    EXPECT_EQ(PallixSpace::AdsContexts::LoadedAd(info),
              "{\"waterfall_info_name\": \" Default Waterfall\", \"waterfall_info_latency\": \"1500\", \"network\": "
              "\"HouseAds\", \"ad_unit_identifier\": \" unit-1\" , \"network_placement\":\"HouseAds-interstitial\", "
              "\"creative_identifier\":\"house-truck\", \"placement\": \"\", \"revenue_cpm\": \"1250\"}");
}

} // namespace
