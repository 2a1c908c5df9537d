// The desktop ad mediation and attribution SDKs: loads with latency and fill, failure modes,
// seeded repeatability, the full-screen countdown and its reward rule, the banner strip.
#include "platform/core/Core.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Drives the SDKs on a fake clock, so simulated time moves only through Frames and a delay of
// seconds costs a few steps. A test normally calls Sdk() for a configured, initialized mediation
// SDK, issues loads and shows, steps frames, then compares Joined() with the whole expected
// sequence, so an extra, missing or reordered notification fails it. The clock is declared before
// the world because the world holds a pointer to it and members are destroyed in reverse order.
struct AdSdkFixture : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<World> world;
    std::vector<std::string> log; // notifications in order
    AdSdkFixture() {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
    }
    // Each call subscribes the whole set of logging handlers again, so a test that needs a second
    // setup replaces the world first; otherwise one notification could be logged twice.
    AdMediationSdk& Sdk(AdSdkOptions o = {}) {
        AdMediationSdk& sdk = AdMediationSdk::Of(*world);
        sdk.Configure(o);
        sdk.OnInterstitialLoaded.Add([this](const std::string& u, const AdInfo& i) { log.push_back("int_loaded " + u + " " + i.networkName); });
        sdk.OnInterstitialLoadFailed.Add([this](const std::string&, const AdErrorInfo& e) { log.push_back("int_failed " + e.ToString()); });
        sdk.OnInterstitialDisplayFailed.Add([this](const std::string&, const AdErrorInfo& e, const AdInfo&) { log.push_back("int_display_failed " + e.ToString()); });
        sdk.OnInterstitialHidden.Add([this](const std::string&, const AdInfo&) { log.push_back("int_hidden"); });
        sdk.OnRewardedLoaded.Add([this](const std::string&, const AdInfo&) { log.push_back("rew_loaded"); });
        sdk.OnRewardedDisplayed.Add([this](const std::string&, const AdInfo& i) { log.push_back("rew_displayed " + i.placement); });
        sdk.OnRewardedRevenuePaid.Add([this](const std::string&, const AdInfo&) { log.push_back("rew_paid"); });
        sdk.OnRewardedRewardReceived.Add([this](const std::string&, const AdReward&, const AdInfo&) { log.push_back("rew_reward"); });
        sdk.OnRewardedHidden.Add([this](const std::string&, const AdInfo&) { log.push_back("rew_hidden"); });
        sdk.OnBannerRevenuePaid.Add([this](const std::string&, const AdInfo& i) { log.push_back("banner_paid " + i.placement); });
        sdk.InitializeSdk();
        // One step slightly longer than the configured delay finishes initialization in a single
        // frame, whatever delay the test chose.
        Frames(1, o.initDelaySeconds + 0.01);
        EXPECT_TRUE(sdk.IsInitialized());
        // Drops whatever was logged during initialization, so expected strings begin with the
        // test's own first call.
        log.clear();
        return sdk;
    }
    void Frames(int n, double dt = 0.1) { world->StepFrames(n, dt, clock); }
    // The separator goes in only once the result has text: entries "a" and "b" give "a | b", and
    // an empty log gives an empty string.
    std::string Joined() const {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " | ") + l;
        return s;
    }
};

TEST_F(AdSdkFixture, LoadsCompleteAfterTheLatencyWithAWaterfallOfEveryNetwork) {
    AdSdkOptions o;
    o.loadLatencySeconds = 1.0f;
    o.networks = {{"A", "1", "1"}, {"B", "2", "2"}, {"C", "3", "3"}};
    AdInfo loaded;
    AdMediationSdk& sdk = Sdk(o);
    // Runs in addition to the fixture's logging handler. It writes to a local by reference, so it
    // must not be raised after the test body returns.
    sdk.OnInterstitialLoaded.Add([&](const std::string&, const AdInfo& i) { loaded = i; });
    sdk.LoadInterstitial("int-unit");
    EXPECT_TRUE(log.empty()) << "nothing is delivered inside the call";
    // Nine steps reach 0.9 s, short of the 1 s latency. The next two reach 1.1 s, so the result
    // does not depend on ten additions of 0.1 summing to exactly 1.
    Frames(9, 0.1);
    EXPECT_FALSE(sdk.IsInterstitialReady("int-unit"));
    Frames(2, 0.1);
    ASSERT_TRUE(sdk.IsInterstitialReady("int-unit"));
    EXPECT_EQ(loaded.adUnitIdentifier, "int-unit");
    EXPECT_DOUBLE_EQ(loaded.revenue, o.revenuePerAd);
    EXPECT_EQ(loaded.waterfallInfo.latencyMillis, 1000);
    ASSERT_EQ(loaded.waterfallInfo.networkResponses.size(), 3u);
    // Flips once the loop reaches the network that filled. If B filled, A must be FailedToLoad
    // with an error, B AdLoaded, and C AdLoadNotAttempted without an error.
    bool seenFiller = false;
    for (const AdNetworkResponse& r : loaded.waterfallInfo.networkResponses) {
        if (r.networkName == loaded.networkName) {
            EXPECT_EQ(r.loadState, AdLoadState::AdLoaded);
            seenFiller = true;
        } else {
            // Networks before the filler answered no fill; those after it were not asked.
            EXPECT_EQ(r.loadState, seenFiller ? AdLoadState::AdLoadNotAttempted : AdLoadState::FailedToLoad);
            EXPECT_EQ(r.hasError, !seenFiller);
        }
    }
    // Without this, a waterfall that never names the loaded network would pass as a row of
    // failures.
    EXPECT_TRUE(seenFiller);
}

TEST_F(AdSdkFixture, FailureModesAndFillRate) {
    struct Case {
        const char* mode;
        float fill;
        const char* expected;
    } cases[] = {
        {"alwaysFail", 1.0f,
         "int_failed AdLoadFailed: Load failed (failure mode alwaysFail) | int_display_failed FullscreenAdNotReady: No "
         "ad is ready for this ad unit"},
        {"none", 0.0f, "int_failed NoFill: No fill | int_display_failed FullscreenAdNotReady: No ad is ready for this ad unit"},
        {"failToDisplay", 1.0f, "int_loaded u HouseAds | int_display_failed AdDisplayFailed: Display failed (failure mode failToDisplay)"},
    };
    for (const Case& c : cases) {
        // A fresh world per case keeps the previous case's handlers, loaded ads and options out of
        // this one. The clock is shared and simply runs on.
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        log.clear();
        AdSdkOptions o;
        o.completeAtOnce = true;
        o.failureMode = c.mode;
        o.fillRate = c.fill;
        AdMediationSdk& sdk = Sdk(o);
        sdk.LoadInterstitial("u");
        Frames(1);
        // Shown even when the load failed: the first two cases expect the refusal for a missing
        // ad, while the third gets past loading and fails on display.
        sdk.ShowInterstitial("u", "P");
        Frames(2);
        EXPECT_EQ(Joined(), c.expected) << c.mode;
        EXPECT_FALSE(sdk.fullscreenShowing());
    }
}

TEST_F(AdSdkFixture, TheSameSeedFillsTheSameLoads) {
    auto run = [&] {
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        log.clear();
        AdSdkOptions o;
        o.completeAtOnce = true;
        o.fillRate = 0.5f;
        o.seed = 42;
        AdMediationSdk& sdk = Sdk(o);
        std::string fills;
        for (int i = 0; i < 16; ++i) {
            sdk.LoadInterstitial("u");
            Frames(1);
            fills += sdk.IsInterstitialReady("u") ? '1' : '0';
            // A filled ad is shown and played out before the next round, so a '1' in the string
            // comes from that round's load and not from an ad still held.
            if (sdk.IsInterstitialReady("u")) {
                sdk.ShowInterstitial("u", "P");
                Frames(2);
            }
        }
        return fills;
    };
    std::string first = run();
    EXPECT_EQ(first, run());
    // Equality alone would also hold if every load filled or none did; requiring both digits shows
    // that the fill rate of 0.5 really varied the outcome.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(AdSdkFixture, ARewardedAdGrantsItsRewardOnlyWhenTheCountdownEnds) {
    AdSdkOptions o;
    o.loadLatencySeconds = 0.0f;
    o.adDurationSeconds = 5.0f;
    AdMediationSdk& sdk = Sdk(o);
    sdk.LoadRewardedAd("r");
    Frames(1);
    sdk.ShowRewardedAd("r", "AD_REWARDED_DOUBLE_DAMAGE");
    Frames(1);
    ASSERT_TRUE(sdk.fullscreenShowing());
    GameObject* overlay = sdk.overlay();
    ASSERT_NE(overlay, nullptr);
    Transform* label = overlay->transform->Find("Fullscreen/Countdown/Label");
    ASSERT_NE(label, nullptr);
    // The label rounds the remaining time up: about 4.9 s left still reads 5, and after 20 more
    // steps about 2.9 s left reads 3.
    EXPECT_EQ(label->gameObject()->GetComponent<Text>()->text, "Ad \xC2\xB7 5");
    Frames(20, 0.1); // 2 s watched
    EXPECT_EQ(label->gameObject()->GetComponent<Text>()->text, "Ad \xC2\xB7 3");
    sdk.CloseFullscreen();
    Frames(1);
    // Closing early still reports the revenue, but no rew_reward appears between rew_paid and
    // rew_hidden.
    EXPECT_EQ(Joined(), "rew_loaded | rew_displayed AD_REWARDED_DOUBLE_DAMAGE | rew_paid | rew_hidden");
    // The panel is deactivated, not destroyed, which is why the label pointer found above can be
    // read again for the second ad.
    EXPECT_FALSE(overlay->transform->Find("Fullscreen")->gameObject()->activeSelf());

    log.clear();
    sdk.LoadRewardedAd("r");
    Frames(1);
    sdk.ShowRewardedAd("r", "P");
    // 52 steps make 5.2 s, and the ad stays up until CloseFullscreen is called.
    Frames(52, 0.1); // past the 5 s countdown
    EXPECT_EQ(label->gameObject()->GetComponent<Text>()->text, "Ad \xC2\xB7 done");
    EXPECT_TRUE(sdk.fullscreenShowing()) << "the player closes a watched ad";
    sdk.CloseFullscreen();
    Frames(1);
    EXPECT_EQ(Joined(), "rew_loaded | rew_displayed P | rew_paid | rew_reward | rew_hidden");
}

TEST_F(AdSdkFixture, CompleteAtOnceDrawsNothingAndPlaysTheAdOutNextFrame) {
    AdSdkOptions o;
    o.completeAtOnce = true;
    AdMediationSdk& sdk = Sdk(o);
    sdk.LoadRewardedAd("r");
    Frames(1);
    sdk.ShowRewardedAd("r", "P");
    // A single frame delivers the whole sequence, reward included, with no CloseFullscreen call.
    Frames(1);
    EXPECT_EQ(Joined(), "rew_loaded | rew_displayed P | rew_paid | rew_reward | rew_hidden");
    EXPECT_EQ(sdk.overlay(), nullptr);
}

TEST_F(AdSdkFixture, TheBannerStripShowsEarnsAndRefreshes) {
    AdSdkOptions o;
    o.loadLatencySeconds = 0.5f;
    o.bannerRefreshSeconds = 30.0f;
    AdMediationSdk& sdk = Sdk(o);
    sdk.ShowBanner("b"); // before CreateBanner: refused
    // One second is twice the load latency, so a banner that had been accepted would be visible by
    // now.
    Frames(10);
    EXPECT_FALSE(sdk.bannerVisible());
    sdk.CreateBanner("b", AdMediationSdk::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor("b", Color{1, 1, 1, 1});
    sdk.ShowBanner("b");
    Frames(6);
    EXPECT_TRUE(sdk.bannerVisible());
    EXPECT_EQ(Joined(), "banner_paid banner");
    // Thirty more seconds leave room for exactly one refresh, hence one further payment.
    Frames(300, 0.1);
    EXPECT_EQ(Joined(), "banner_paid banner | banner_paid banner");
    sdk.HideBanner("b");
    EXPECT_FALSE(sdk.bannerVisible());
}

TEST_F(AdSdkFixture, AttributionIsKnownOnlyAfterItsDelayAndEventsNeedAStartedSdk) {
    AttributionSdk& sdk = AttributionSdk::Of(*world);
    AttributionSdkOptions o;
    o.delaySeconds = 3.0f;
    o.attribution.network = "Organic";
    sdk.Configure(o);
    // An event sent before Start is dropped, not queued: the final count of one covers only "tok".
    sdk.TrackEvent("early", {});
    EXPECT_TRUE(sdk.trackedEvents().empty());
    EXPECT_FALSE(sdk.GetAttribution());
    AttributionConfig config;
    config.externalDeviceId = "device-1";
    sdk.Start(config);
    // 2.9 s is just short of the 3 s delay; two more steps reach 3.1 s.
    Frames(29, 0.1);
    EXPECT_FALSE(sdk.GetAttribution());
    Frames(2, 0.1);
    ASSERT_TRUE(sdk.GetAttribution());
    EXPECT_EQ(sdk.GetAttribution()->network, "Organic");
    EXPECT_EQ(sdk.GetAttribution()->adid, "device-1");
    sdk.TrackEvent("tok", {{"level", "3"}});
    ASSERT_EQ(sdk.trackedEvents().size(), 1u);
}

TEST(UrlOpener, OnlyPlainWebAddressesAreOpened) {
    // This test has no fixture, so it silences the console itself.
    Log::SetConsoleEnabled(false);
    std::vector<std::string> opened;
    // The override stands in for the real opener, so no browser is launched and accepted addresses
    // are collected instead.
    SetUrlOpenerOverride([&](const std::string& url) { opened.push_back(url); });
    for (const char* url : {"https://example.org/terms", "HTTP://example.org", "http://127.0.0.1:8080/p?q=1"})
        EXPECT_TRUE(OpenUrl(url)) << url;
    // Refused here are other schemes, a missing host, an embedded space or newline, text shaped
    // like a command-line option, and a bare word without a scheme.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "--help",
                            "https://x\n", "gdpr_term_of_use_link", ""})
        EXPECT_FALSE(OpenUrl(url)) << url;
    // The override refers to a local vector, so it has to be removed before the test returns. The
    // EXPECT checks above carry on after a failure, so this line is still reached.
    SetUrlOpenerOverride(nullptr);
    // Three matches the accepted list, so no refused address got as far as the opener.
    EXPECT_EQ(opened.size(), 3u);
}

} // namespace
