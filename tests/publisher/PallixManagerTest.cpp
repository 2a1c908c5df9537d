// The publisher facade and its events: start-up, the payload, level, stage and economy events,
// revenue, the settings file, focus and pause, no-ads and the ad hooks.
#include "PublisherTestSupport.h"

#include "platform/content/Guid.h"
#include "platform/sdk/PallixJavaPush.h"
#include "publisher/Pallix.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

struct FakeAds : IPallixAds {
    bool rewardedReady = false;
    bool consentDone = true;
    int inits = 0, bannersHidden = 0;
    void Init(Engine::World&) override { ++inits; }
    bool gdprDone() const override { return consentDone; }
    void ShowBanner() override {}
    void HideBanner() override { ++bannersHidden; }
    bool InterstitialAvailable(const std::string&) override { return true; }
    bool ShowInterstitial(const std::string&, std::function<void()>) override { return true; }
    bool RewardedAvailable(const std::string&) override { return rewardedReady; }
    void ShowRewarded(const std::string&, std::function<void(bool)> cb) override { cb(true); }
};

struct FakeAttribution : IPallixAttribution {
    int starts = 0;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> tracked;
    void Start(Engine::World&) override { ++starts; }
    void TrackEvent(const std::string& token, const std::vector<std::pair<std::string, std::string>>& p) override {
        tracked.push_back({token, p});
    }
};

using Manager = PublisherFixture;

TEST_F(Manager, StartUpCreatesOnePallixObjectAndReportsAppStartThenFcmToken) {
    StartLayer();
    Pallix::Init(*world);
    PallixConfig::init(*world);
    int objects = 0;
    world->ForEachRoot([&](Engine::GameObject& g) {
        objects += g.GetName() == "[Pallix]";
        return true;
    });
    EXPECT_EQ(objects, 1);
    EXPECT_EQ(PallixManager::instance->gameObject()->scene(), &world->scenes.PersistentScene());

    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "app_start");
    EXPECT_EQ(events[0].payload.context, "11-01-2023; Load time: 0ms");
    EXPECT_EQ(events[1].name, "fcm_token");
    EXPECT_EQ(events[1].payload.context, "");

    // Identity: a device id made once and saved, the advertising identifier of the bridge.
    EXPECT_TRUE(Engine::IsGuidForm(PallixManager::deviceId));
    EXPECT_NE(ReadFile(dataDir + "/PallixSettings.json").find(PallixManager::deviceId), std::string::npos);
    auto& bridge = Engine::PallixJava::Of(*world);
    EXPECT_EQ(PallixManager::deviceIDFA, bridge.IDFA());
    EXPECT_TRUE(Engine::IsGuidForm(bridge.IDFA()));
    EXPECT_EQ(bridge.initCalls(), 1);
    EXPECT_EQ(bridge.gameId(), GAME_ID);
    EXPECT_EQ(Engine::PallixJavaPush::Of(*world).setupCalls(), 1);
    EXPECT_EQ(events[0].payload.app_ver, "1.2");
    EXPECT_EQ(events[0].payload.device_idfa, bridge.IDFA());
    EXPECT_FALSE(log.Contains(TOKEN));

    // The next run keeps both identifiers.
    std::string deviceId = PallixManager::deviceId, idfa = PallixManager::deviceIDFA;
    Restart();
    StartLayer();
    EXPECT_EQ(PallixManager::deviceId, deviceId);
    EXPECT_EQ(PallixManager::deviceIDFA, idfa);
}

TEST_F(Manager, StartUpTimeIsTheRealTimeUntilTheConfigurationArrived) {
    RawPort silent{true};
    UseServer(silent.Url());
    PallixRemoteConfig::requestTimeoutSeconds = 0.2;
    PallixConfig::init(*world);
    Pallix::LevelStart(1, "too early");
    Frames(4); // 0.5 s of fake time while the request runs
    ASSERT_TRUE(RunUntil([] { return PallixManager::initialized; }));
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "app_start"); // the early level_start was dropped
    // The configuration is polled every 0.1 s of real time; the frames step 0.125 s.
    int ms = std::stoi(events[0].payload.context.substr(events[0].payload.context.find(": ") + 2));
    EXPECT_GE(ms, 500);
    EXPECT_LE(ms, 1000 + 250);
}

TEST_F(Manager, PayloadHasEveryKeyInOrderWithTheIdentity) {
    StartLayer();
    PallixManager::source = "organic";
    PallixManager::SendAdEvent("int_shown", "AD_TIMED_INTERSTITIAL", "net\"work", "np-1", 0.25, "ctx", false);
    auto events = Events("int_shown");
    ASSERT_EQ(events.size(), 1u);
    std::string expected =
        "{\"level\":0,\"stage\":0,\"context\":\"ctx\",\"app_ver\":\"1.2\",\"device\":\"Desktop\","
        "\"device_id\":\"" +
        PallixManager::deviceId + "\",\"device_idfa\":\"" + PallixManager::deviceIDFA +
        "\",\"device_os\":\"Linux\",\"source\":\"organic\","
        "\"campaign\":\"\",\"creative\":\"\",\"tracker\":\"\",\"external_device_id\":\"\","
        "\"source_app_id\":\"\",\"placement\":\"AD_TIMED_INTERSTITIAL\",\"ad_network\":\"net\\\"work\","
        "\"network_placement_id\":\"np-1\",\"revenue\":0.25,\"batch_mode\":false}";
    EXPECT_EQ(events[0].payloadText, expected);
    EXPECT_EQ(events[0].fps, "");
}

TEST_F(Manager, RevenueIsKeptOnlyAboveMinusOne) {
    StartLayer();
    const std::pair<double, double> cases[] = {{-1.0, 0.0}, {0.5, 0.5}, {0.0, 0.0}, {-2.0, 0.0}, {-0.5, -0.5}};
    for (auto [given, sent] : cases)
        PallixManager::SendAdEvent("int_paid", "p", "n", "id", given, "", true);
    auto events = Events("int_paid");
    ASSERT_EQ(events.size(), std::size(cases));
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_DOUBLE_EQ(events[i].payload.revenue, cases[i].second) << i;
    // The short ad form sends no network and revenue 0.
    PallixManager::SendAdEvent("int_fetch", "", "", true);
    auto fetch = Events("int_fetch").at(0).payload;
    EXPECT_EQ(fetch.ad_network, "");
    EXPECT_DOUBLE_EQ(fetch.revenue, 0.0);
    EXPECT_TRUE(fetch.batch_mode);
}

TEST_F(Manager, LevelStageAndEconomyEvents) {
    StartLayer();
    Pallix::LevelStart(3, "a");
    EXPECT_TRUE(PallixManager::_level_started);
    Pallix::StageStart(3, 2, "b");
    EXPECT_TRUE(PallixManager::_stage_started);
    Pallix::SoftIncome(5, 120, "tree");
    Pallix::SoftOutcome(40, 80, "camp");
    Pallix::HardIncome(1, 1, "pile");
    Pallix::HardOutcome(2, 0, "skip");
    Pallix::StageComplete(3, 2, "c");
    Pallix::StageFail(3, 4, "d");
    Pallix::LevelComplete(3, "e");
    Pallix::LevelFail(4, "f");
    Pallix::SendEvent("custom", "g");
    EXPECT_FALSE(PallixManager::_level_started);
    EXPECT_FALSE(PallixManager::_stage_started);

    struct Expect {
        const char* name;
        int level, stage;
        const char* context;
    };
    const Expect expected[] = {
        {"level_start", 3, 0, "a"},
        {"stage_start", 3, 2, "b"},
        {"soft_income", 3, 2, "{\"amount\":5,\"total\":120,\"place\":\"tree\"}"},
        {"soft_outcome", 3, 2, "{\"amount\":40,\"total\":80,\"place\":\"camp\"}"},
        {"hard_income", 3, 2, "{\"amount\":1,\"total\":1,\"place\":\"pile\"}"},
        {"hard_outcome", 3, 2, "{\"amount\":2,\"total\":0,\"place\":\"skip\"}"},
        {"stage_complete", 3, 2, "c"},
        {"stage_fail", 3, 4, "d"},
        {"level_complete", 3, 0, "e"},
        {"level_fail", 4, 0, "f"},
        {"custom", 3, 2, "g"}, // the saved level and stage
    };
    auto events = Events();
    ASSERT_EQ(events.size(), 2 + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = events[i + 2];
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.payload.level, expected[i].level) << e.name;
        EXPECT_EQ(e.payload.stage, expected[i].stage) << e.name;
        EXPECT_EQ(e.payload.context, expected[i].context) << e.name;
        EXPECT_TRUE(e.payload.batch_mode) << e.name;
        EXPECT_DOUBLE_EQ(e.payload.revenue, 0.0) << e.name;
    }
    // The saved level and stage reach the settings file.
    PallixSavedSettings saved;
    ASSERT_TRUE(Engine::Json::FromText(ReadFile(dataDir + "/PallixSettings.json"), saved));
    EXPECT_EQ(saved.level, 3);
    EXPECT_EQ(saved.stage, 2);
}

TEST_F(Manager, LevelCompleteReportsTheConfiguredLevelToAttributionAndPush) {
    auto attribution = std::make_shared<FakeAttribution>();
    PallixServiceHooks::InstallAttribution(attribution);
    WriteBuiltInConfig(R"({"game_settings": {"adjust_id": "adj", "adjust_level_end": 3,
        "adjust_level_end_token": "tok3", "firebase_level_end": 4}})");
    StartLayer();
    EXPECT_EQ(attribution->starts, 1);
    Pallix::LevelComplete(2, "");
    Pallix::LevelComplete(3, "");
    Pallix::LevelComplete(4, "");
    ASSERT_EQ(attribution->tracked.size(), 1u);
    EXPECT_EQ(attribution->tracked[0].first, "tok3");
    EXPECT_EQ(attribution->tracked[0].second, (std::vector<std::pair<std::string, std::string>>{{"level", "3"}}));
    EXPECT_EQ(Engine::PallixJavaPush::Of(*world).lastLevelEnd(), 4);
}

TEST_F(Manager, NoAdsClosesInterstitialsAndIsSaved) {
    auto ads = std::make_shared<FakeAds>();
    PallixServiceHooks::InstallAds(ads);
    StartLayer();
    EXPECT_EQ(ads->inits, 1);
    EXPECT_TRUE(Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL"));
    Pallix::NoAds();
    EXPECT_EQ(ads->bannersHidden, 1);
    bool called = false;
    bool shown = Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL", [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(Pallix::InterstitialAvailable("AD_TIMED_INTERSTITIAL"));
    EXPECT_FALSE(Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL"));
    bool rewarded = false;
    Pallix::ShowRewarded("AD_REWARDED_DOUBLE_DAMAGE", [&](bool granted) { rewarded = granted; });
    EXPECT_TRUE(rewarded); // rewarded ads are not affected

    Restart();
    StartLayer();
    EXPECT_TRUE(Pallix::noAds());
}

TEST_F(Manager, RewardedButtonActiveReportsFillOrNoFill) {
    auto ads = std::make_shared<FakeAds>();
    PallixServiceHooks::InstallAds(ads);
    StartLayer();
    Pallix::RewardedButtonActive("AD_REWARDED_RESOURCE_PILE");
    ads->rewardedReady = true;
    Pallix::RewardedButtonActive("AD_REWARDED_RESOURCE_PILE");
    auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].name, "rew_nofill");
    EXPECT_EQ(events[3].name, "rew_pre");
    for (int i : {2, 3}) {
        EXPECT_EQ(events[i].payload.placement, "AD_REWARDED_RESOURCE_PILE");
        EXPECT_EQ(events[i].payload.context, "AD_REWARDED_RESOURCE_PILE");
        EXPECT_TRUE(events[i].payload.batch_mode);
    }
}

TEST_F(Manager, WithoutAnAdsManagerNothingIsAvailableAndCallbacksStillRun) {
    StartLayer();
    bool closed = false, granted = true;
    EXPECT_FALSE(Pallix::ShowInterstitial("AD_TIMED_INTERSTITIAL", [&] { closed = true; }));
    Pallix::ShowRewarded("AD_REWARDED_DOUBLE_DAMAGE", [&](bool g) { granted = g; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(granted);
    EXPECT_FALSE(Pallix::RewardedAvailable("AD_REWARDED_DOUBLE_DAMAGE"));
}

TEST_F(Manager, ConsentRequiredWaitsForTheAdsConsentStepUnlessTestAds) {
    auto ads = std::make_shared<FakeAds>();
    ads->consentDone = false;
    PallixServiceHooks::InstallAds(ads);
    WriteBuiltInConfig(R"({"internals": {"gdpr_enabled": true}, "gdpr": "TRUE"})");
    PallixConfig::init(*world);
    Frames(10);
    EXPECT_FALSE(PallixManager::initialized);
    EXPECT_EQ(ads->inits, 1);
    ads->consentDone = true;
    Frames(1);
    EXPECT_TRUE(PallixManager::initialized);

    // Test ads never start the ads manager, so the start-up does not wait for its consent step.
    ads->consentDone = false;
    Restart();
    WriteBuiltInConfig(R"({"internals": {"gdpr_enabled": true}, "gdpr": "true", "ad_config": {"test_ads": true}})");
    PallixConfig::init(*world);
    EXPECT_TRUE(PallixManager::initialized);
    EXPECT_EQ(ads->inits, 1);
}

TEST_F(Manager, ConfigurationVersionAndSocialSdk) {
    StartServer(R"({"version": "7.0", "game_settings": {"facebook_id": "fb1"}})");
    StartLayer();
    EXPECT_EQ(Pallix::appVersion(), "7.0");
    EXPECT_EQ(Events("app_start").at(0).payload.app_ver, "7.0");
    EXPECT_EQ(Engine::PallixJava::Of(*world).socialSdkInits(), 1);
    // The request itself used the application's version.
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/mobile/configs/" + GAME_ID + "/1.2");
}

// ---- focus and pause -------------------------------------------------------------------------
TEST_F(Manager, ReturningAfterTwoMinutesIsANewSession) {
    StartLayer();
    auto& bridge = Engine::PallixJava::Of(*world);
    world->RaiseApplicationFocus(false);
    clock.Advance(119);
    world->RaiseApplicationFocus(true);
    EXPECT_TRUE(Events("app_start").size() == 1 && bridge.initCalls() == 1);

    world->RaiseApplicationPause(true);
    clock.Advance(120);
    world->RaiseApplicationFocus(true);
    auto starts = Events("app_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].payload.context, "");
    EXPECT_EQ(bridge.initCalls(), 2);
}

// ---- settings file ---------------------------------------------------------------------------
TEST_F(Manager, SavedSettingsAreLoadedIntoTheIdentity) {
    WriteFile(dataDir + "/PallixSettings.json",
              R"({"deviceId":"dev-1","source":"ads","campaign":"c1","creative":"cr","tracker":"t",
                  "externalDeviceId":"x","sourceAppId":"g","offlineTime":0,"level":5,"stage":6,
                  "trackingPopupShown":false,"registeredSKAD":false,"noads":true})");
    StartLayer();
    EXPECT_EQ(PallixManager::deviceId, "dev-1");
    EXPECT_EQ(PallixManager::source, "ads");
    EXPECT_EQ(PallixManager::sourceAppId, "g");
    EXPECT_TRUE(PallixManager::noAds);
    EXPECT_FALSE(PallixManager::CheckSource());
    auto start = Events("app_start").at(0).payload;
    EXPECT_EQ(start.level, 5);
    EXPECT_EQ(start.stage, 6);
    EXPECT_EQ(start.campaign, "c1");
    EXPECT_EQ(start.external_device_id, "x");
}

// The one file of the data folder whose name starts with `prefix` (a kept-aside settings file).
std::string Aside(const std::string& folder, const std::string& prefix) {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found = e.path().string();
    return found;
}

TEST_F(Manager, AnInvalidSettingsFileKeepsItsGoodMembersAndItsTextAside) {
    const std::string path = dataDir + "/PallixSettings.json";
    struct Case {
        const char* text;
        bool membersKept;
    } cases[] = {
        {R"({"deviceId": 12, "source": "ads", "noads": true})", true}, // one wrong member
        {R"({"deviceId": "dev-1", "noads": true)", false},             // cut short
        {"not json", false},
    };
    for (const Case& c : cases) {
        Restart();
        WriteFile(path, c.text);
        StartLayer();
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Pallix save file was invalid! " + path + ":")) << c.text;
        EXPECT_TRUE(Engine::IsGuidForm(PallixManager::deviceId)) << c.text;
        EXPECT_EQ(PallixManager::noAds, c.membersKept) << "a purchase survives a bad neighbour: " << c.text;
        EXPECT_EQ(PallixManager::source, c.membersKept ? "ads" : "") << c.text;
        std::string aside = Aside(dataDir, "PallixSettings.json.corrupt-");
        EXPECT_EQ(ReadFile(aside), c.text);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the original text was kept as " + aside)) << c.text;
        PallixSavedSettings saved;
        EXPECT_TRUE(Engine::Json::FromText(ReadFile(path), saved)) << c.text;
        EXPECT_EQ(saved.deviceId, PallixManager::deviceId);
        EXPECT_EQ(saved.noads, c.membersKept);
        std::filesystem::remove(aside);
        log.Clear();
    }

    Restart();
    WriteFile(path, "");
    StartLayer();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Pallix save file was invalid! " + path + ": the file is empty"));
}

TEST_F(Manager, ASettingsFileThatCantBeReadIsMovedAsideNotReplaced) {
    // A folder where the file should be reads like an I/O error.
    std::filesystem::create_directories(dataDir + "/PallixSettings.json/inside");
    StartLayer();
    std::string aside = Aside(dataDir, "PallixSettings.json.unreadable-");
    EXPECT_TRUE(std::filesystem::is_directory(aside + "/inside"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "it was moved aside as " + aside));
    PallixSavedSettings saved;
    EXPECT_TRUE(Engine::Json::FromText(ReadFile(dataDir + "/PallixSettings.json"), saved));
    EXPECT_TRUE(PallixManager::initialized);
}

// ---- conversion data and attribution ---------------------------------------------------------
TEST_F(Manager, ConversionDataAndAttributionWaitForInitialisation) {
    RawPort silent{true};
    UseServer(silent.Url());
    PallixRemoteConfig::requestTimeoutSeconds = 0.2;
    PallixConfig::init(*world);
    PallixManager::SendConversionData({{"af_status", "Organic"}, {"campaign", "spring"}}, "{\"raw\":1}");
    EXPECT_EQ(PallixManager::source, "");
    ASSERT_TRUE(RunUntil([] { return PallixManager::initialized; }));
    Frames(1);
    auto conversion = Events("conversion_data");
    ASSERT_EQ(conversion.size(), 1u);
    EXPECT_EQ(conversion[0].payload.context, "{\"raw\":1}");
    EXPECT_EQ(PallixManager::source, "Organic");
    EXPECT_EQ(PallixManager::campaign, "spring");

    PallixManager::SendConversionData({{"media_source", "fb"}, {"af_status", "Non-organic"}}, "");
    PallixManager::SendAttribution("net", "camp", "cre", "trk", "ext", "grp");
    Frames(1);
    EXPECT_EQ(PallixManager::source, "net");
    PallixSavedSettings saved;
    ASSERT_TRUE(Engine::Json::FromText(ReadFile(dataDir + "/PallixSettings.json"), saved));
    EXPECT_EQ(saved.source, "net");
    EXPECT_EQ(saved.campaign, "camp");
    EXPECT_EQ(saved.creative, "cre");
    EXPECT_EQ(saved.tracker, "trk");
    EXPECT_EQ(saved.externalDeviceId, "ext");
    EXPECT_EQ(saved.sourceAppId, "grp");
}

TEST_F(Manager, ShowRatePopupReachesTheBridge) {
    StartLayer();
    Pallix::ShowRatePopup();
    EXPECT_EQ(Engine::PallixJava::Of(*world).ratePopupRequests(), 1);
}

} // namespace
