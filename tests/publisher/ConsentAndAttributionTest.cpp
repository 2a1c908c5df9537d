// Consent before ads where the configuration asks for it, the consent popup from content, and
// the attribution bridge's polling and reporting.
#include "AdsTestSupport.h"

#include "platform/sdk/UrlOpener.h"
#include "publisher/GdprManager.h"
#include "publisher/Pallix.h"
#include "publisher/GdprPopup.h"
#include "publisher/PallixAttribution.h"
#include "publisher/PallixLocalization.h"

using namespace PublisherTest;
using PallixSpace::GdprManager;
using PallixSpace::GdprPopup;
using PallixSpace::PallixAds;

namespace {

// Adds the popup prefab, its sprites and an asset database to the ads fixture, so the consent
// popup comes from content. The constructor only prepares: a test sets the stored "GDPRConsent"
// value or replaces the configuration first, and starts the layer itself afterwards.
struct Consent : AdsFixture {
    std::unique_ptr<Engine::AssetDatabase> database;
    Consent() {
        Engine::RegisterContentTypes();
        Engine::RegisterUiTypes();
        Engine::RegisterSdkTypes();
        PallixSpace::RegisterPublisherTypes();
        // The popup and its sprites from the game's content, in this test's content folder.
        std::string from = SCRAPWOOD_TEST_CONTENT_DIR;
        std::filesystem::create_directories(contentDir + "/Prefabs/Publisher");
        std::filesystem::copy(from + "/Prefabs/Publisher/GdprPopup.prefab.json", contentDir + "/Prefabs/Publisher/");
        std::filesystem::create_directories(contentDir + "/Publisher");
        std::filesystem::copy(from + "/Publisher/Sprites.asset.json", contentDir + "/Publisher/");
        WriteFile(contentDir + "/build.json", "{\"scenes\": []}");
        database = std::make_unique<Engine::AssetDatabase>(contentDir);
        Engine::InstallContent(*world, *database);
        // The empty first argument leaves `ad_config` an empty object, and the consent members
        // land beside it at the top level. Note the two forms: `gdpr_enabled` is a JSON boolean,
        // `gdpr` is the text "true".
        Config("", "\"internals\": {\"gdpr_enabled\": true}, \"gdpr\": \"true\"");
    }
    ~Consent() override {
        PallixSpace::ResetPublisherServices();
        // This body runs before the members are destroyed, so `database` is still alive here and
        // the global main pointer is cleared before its object goes away.
        Engine::AssetDatabase::SetMain(nullptr);
    }
    // Null means that no popup exists, whether it was never created or has been destroyed. A popup
    // that is merely inactive still comes back non-null, which is why the tests check `activeSelf`
    // separately.
    Engine::GameObject* Popup() const {
        return GdprPopup::instance ? GdprPopup::instance->gameObject() : nullptr;
    }
};

TEST_F(Consent, ConsentStoredAsOneStartsAdsAtOnceWithoutThePopup) {
    // Has to be stored before the layer starts, because the start-up decides from this value
    // whether to ask.
    world->Module<Engine::PlayerPrefs>().SetInt("GDPRConsent", 1);
    StartLayer();
    Frames(3, 0.1);
    EXPECT_TRUE(PallixAds::gdprDone);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(Sdk().HasUserConsent()) << "the SDK is told once it has initialised";
}

TEST_F(Consent, ConsentStoredAsTwoShowsThePopupUntilAccepted) {
    world->Module<Engine::PlayerPrefs>().SetInt("GDPRConsent", 2);
    // Started through `init` and plain frames, since initialisation is expected not to finish
    // until the popup is accepted.
    PallixSpace::PallixConfig::init(*world);
    // Forty frames of 0.1 s give the start-up 4 s, so the checks below show a layer that is held
    // back and not one that is merely slow.
    for (int i = 0; i < 40; ++i)
        WebFrame(0.1);
    EXPECT_FALSE(PallixSpace::PallixManager::initialized) << "the layer waits for consent";
    EXPECT_FALSE(PallixAds::gdprDone);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetName(), "[GdprPopup]");
    EXPECT_TRUE(Popup()->activeSelf());
    // No link keys in the localisation table: the test window asking for consent.
    GdprPopup* popup = GdprPopup::instance.Get();
    EXPECT_TRUE(popup->testWindowWithAccept->activeSelf());
    EXPECT_FALSE(popup->releaseWindowWithAccept->activeSelf());
    EXPECT_FALSE(popup->testWindowWithClose->activeSelf());

    // Accepting stores 1 in place of 2 within the call itself, so the preference is checked
    // without a frame in between. Initialisation resumes later and has to be waited for.
    popup->ClickAccept();
    EXPECT_EQ(world->Module<Engine::PlayerPrefs>().GetInt("GDPRConsent"), 1);
    EXPECT_TRUE(GdprManager::gdprConsent());
    ASSERT_TRUE(RunUntil([] { return PallixSpace::PallixManager::initialized; }));
    EXPECT_TRUE(PallixAds::gdprDone);
    EXPECT_TRUE(Sdk().HasUserConsent());
    Frames(2);
    EXPECT_EQ(Popup(), nullptr) << "the accepted popup is destroyed";
}

TEST_F(Consent, WithBothLinkKeysTheReleaseWindowOpensTheirAddressesAndOnlyWebOnes) {
    // Writes the whole document again, so the consent members from the constructor must be
    // repeated. Having both link keys is enough for the release window, even though the second one
    // holds a file address.
    Config("", "\"internals\": {\"gdpr_enabled\": true}, \"gdpr\": \"true\", \"localization\": ["
               "{\"code\": \"gdpr_term_of_use_link\", \"en\": \"https://example.org/terms\"},"
               "{\"code\": \"gdpr_privacy_policy_link\", \"en\": \"file:///etc/passwd\"}]");
    PallixSpace::PallixConfig::init(*world);
    for (int i = 0; i < 20; ++i)
        WebFrame(0.1);
    GdprPopup* popup = GdprPopup::getInstance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->releaseWindowWithAccept->activeSelf());
    std::vector<std::string> opened;
    // The override keeps a reference to the local `opened`, so it must be removed before that
    // vector goes out of scope. It also records the addresses instead of opening them.
    Engine::SetUrlOpenerOverride([&](const std::string& url) { opened.push_back(url); });
    // `OpenURL` takes a localisation key or an address. This key resolves to the terms page, the
    // next one to a file address, and the third argument is no key and is used as it stands, so
    // two of the three calls reach the opener.
    popup->OpenURL("gdpr_term_of_use_link");
    popup->OpenURL("gdpr_privacy_policy_link"); // not a web address: refused
    popup->OpenURL("https://example.org/other");
    Engine::SetUrlOpenerOverride(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", "https://example.org/other"}));
}

struct Attribution : AdsFixture {
    Engine::AttributionSdkOptions options;
    // The SDK options and the configuration must be in place before `StartLayer`. `delay` is how
    // long the SDK holds the attribution back, an empty `network` stands for no attribution, and
    // `referrer` is JSON text that can take precedence over the plain fields.
    void Start(const std::string& network, float delay, const std::string& referrer = "") {
        options.delaySeconds = delay;
        options.attribution.network = network;
        options.attribution.campaign = "spring";
        options.attribution.creative = "axe-video";
        options.attribution.trackerToken = "trk1";
        options.attribution.adgroup = "group-a";
        options.attribution.fbInstallReferrer = referrer;
        Engine::AdSdkOptions ads;
        ads.completeAtOnce = true;
        UseAdSdk(ads, options);
        Config("", "\"game_settings\": {\"adjust_id\": \"adjust-token-1\"}");
        StartLayer();
        Frames(1, 0.01); // the bridge starts the SDK in the frame after initialisation
    }
    // Real-time seconds since start-up at which the bridge read the attribution.
    std::vector<int> ReadTimes(float seconds) {
        std::vector<int> times;
        Engine::AttributionSdk& sdk = Engine::AttributionSdk::Of(*world);
        int seen = sdk.attributionReads();
        // Times count from this call, so it has to follow `Start` directly for the results to
        // match the polling schedule.
        double start = world->time.realtimeSinceStartup;
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            Frames(1, 0.25);
            // The frame step is 0.25 s, so a read is noticed slightly late. Adding 0.5 and
            // truncating absorbs that: a read seen at 5.25 s becomes 5.75 and is listed as 5.
            // Several reads in one frame would give one entry.
            if (sdk.attributionReads() != seen)
                times.push_back(static_cast<int>(world->time.realtimeSinceStartup - start + 0.5));
            seen = sdk.attributionReads();
        }
        return times;
    }
};

TEST_F(Attribution, PollsOnItsScheduleAndReportsTheAttributionOnce) {
    Start("Organic", 50.0f);
    EXPECT_EQ(Events("attribution_start").size(), 1u);
    EXPECT_EQ(Events("attribution_start")[0].payload.context, "adjust-token-1");
    Engine::AttributionSdk& sdk = Engine::AttributionSdk::Of(*world);
    EXPECT_TRUE(sdk.started());
    EXPECT_EQ(sdk.config().appToken, "adjust-token-1");
    EXPECT_EQ(sdk.config().externalDeviceId, PallixSpace::PallixManager::deviceId);
    ASSERT_EQ(sdk.sessionParameters().size(), 1u);
    EXPECT_EQ(sdk.sessionParameters()[0].first, "app_version");

    // The waits are 5, 5, 10, 15 and 20 s. With a delay of 50 s the reads up to 35 find nothing
    // and the one at 55 succeeds. The run goes on to 200 s to show that polling stops there.
    EXPECT_EQ(ReadTimes(200), (std::vector<int>{5, 10, 20, 35, 55}));
    auto conversion = Events("conversion_data");
    ASSERT_EQ(conversion.size(), 1u);
    PallixSpace::AttributionRawData raw;
    ASSERT_TRUE(Engine::Json::FromText(conversion[0].payload.context, raw));
    EXPECT_EQ(raw.network, "Organic");
    // Counts the reads that came back empty before the successful fifth one.
    EXPECT_EQ(raw.tryCount, 4);
    EXPECT_EQ(raw.costAmount, 0.0);
    EXPECT_EQ(PallixSpace::PallixManager::source, "Organic");
    EXPECT_EQ(PallixSpace::PallixManager::campaign, "spring");
    EXPECT_EQ(PallixSpace::PallixManager::sourceAppId, "group-a");
    EXPECT_EQ(PallixSpace::PallixManager::pallixSavedSettings.source, "Organic");
}

TEST_F(Attribution, WithoutAnAttributionTheChecksGoOnEveryThirtySeconds) {
    Start("", 0.0f);
    // The wait grows by 5 s from the second one on until it reaches 30 and then stays: 55 to 80 is
    // 25 s, 80 to 110 is 30 s, and so are the next two.
    EXPECT_EQ(ReadTimes(175), (std::vector<int>{5, 10, 20, 35, 55, 80, 110, 140, 170}));
    EXPECT_TRUE(Events("conversion_data").empty());
}

TEST_F(Attribution, AnAttributionWhoseNetworkIsTheCurrentSourceIsNotReportedAgain) {
    // The saved source must exist before the start, which loads it. The read at 5 s then finds the
    // same network, which ends the polling without an event.
    WriteFile(dataDir + "/PallixSettings.json", "{\"source\": \"Organic\"}");
    Start("Organic", 0.0f);
    EXPECT_EQ(ReadTimes(60), (std::vector<int>{5}));
    EXPECT_TRUE(Events("conversion_data").empty());
}

TEST_F(Attribution, AnInstallReferrerGivesSourceCampaignAndCreative) {
    Start("Facebook Installs", 0.0f,
          "{\"fb_install_referrer_publisher_platform\": \"unknown\", "
          "\"fb_install_referrer_campaign_group_name\": \"cg\", \"fb_install_referrer_adgroup_name\": \"ag\"}");
    // The returned times are not needed; the call only carries the clock past the first read at 5
    // s.
    ReadTimes(6);
    RunSeconds(0.5f);
    // The referrer wins over the plain fields: "fb_" plus the platform replaces the network, and
    // the campaign group and ad group names replace "spring" and "axe-video". The tracker still
    // comes from the attribution's token.
    EXPECT_EQ(PallixSpace::PallixManager::source, "fb_unknown");
    EXPECT_EQ(PallixSpace::PallixManager::campaign, "cg");
    EXPECT_EQ(PallixSpace::PallixManager::creative, "ag");
    EXPECT_EQ(PallixSpace::PallixManager::tracker, "trk1");
    EXPECT_EQ(Events("conversion_data").size(), 1u);
}

TEST_F(Attribution, AdRevenueAndLevelEndEventsReachTheStartedSdk) {
    Engine::AttributionSdkOptions a;
    Engine::AdSdkOptions ads;
    ads.completeAtOnce = true;
    UseAdSdk(ads, a);
    // `after_start` is 0 so that an interstitial may be shown after only one second. The level end
    // settings pair level 3 with the token "lvl3", which the `LevelComplete(3, "")` call below has
    // to match.
    Config("\"after_start\": 0",
           "\"game_settings\": {\"adjust_id\": \"adjust-token-1\", \"adjust_level_end\": 3, "
           "\"adjust_level_end_token\": \"lvl3\"}");
    StartLayer();
    RunSeconds(1);
    bool closed = false;
    ASSERT_TRUE(PallixSpace::Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL", [&] { closed = true; }));
    RunSeconds(0.3f);
    Engine::AttributionSdk& sdk = Engine::AttributionSdk::Of(*world);
    ASSERT_EQ(sdk.trackedAdRevenue().size(), 1u);
    const Engine::AttributionAdRevenue& r = sdk.trackedAdRevenue()[0];
    EXPECT_EQ(r.source, Engine::AdMediationSdk::REVENUE_SOURCE);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "HouseAds");
    EXPECT_EQ(r.placement, "AD_TIMED_INTERSTITIAL");
    // The event is tracked within the call, so no frame is needed before the check.
    PallixSpace::Pallix::LevelComplete(3, "");
    ASSERT_EQ(sdk.trackedEvents().size(), 1u);
    EXPECT_EQ(sdk.trackedEvents()[0].token, "lvl3");
}

} // namespace
