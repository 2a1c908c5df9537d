// The remote configuration: the local step, the request, applying and saving documents.
#include "PublisherTestSupport.h"

#include "publisher/Pallix.h"
#include "publisher/PallixLocalization.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

// Differs from the built-in defaults wherever a test looks, so a value shows its source:
// doubleRewardAppearInterval is 90 here and 60 by default, after_start 10 against 30,
// banner_enabled false against true. Its "version" is there to show that a local document does not
// set the version.
const char* LOCAL = R"({
  "game_config": {"doubleRewardAppearInterval": 90, "convertWoodToWoodenPlanksRatio": 7},
  "game_settings": {"adjust_id": "local-adjust", "adjust_level_end": 4},
  "internals": {"offline_time_enabled": false, "banner_enabled": false},
  "ad_config": {"after_start": 10, "between_interstitial_array": [60, 90]},
  "ad_internals": {"banner_id": "b-local"},
  "ads_placements": [{"placement": "AD_TIMED_INTERSTITIAL", "status": "off", "type": "interstitial"}],
  "localization": [{"code": "hello", "en": "Hello"}],
  "version": "9.9", "debug": true, "gdpr": "true"
})";

struct RemoteConfig : PublisherFixture {
    // An empty result counts as "nothing saved". The key holds both the game id and the
    // application version, so a copy written under 1.2 is not found when asking for 1.3.
    std::string SavedCopy(const std::string& version = "1.2") {
        return world->Module<Engine::PlayerPrefs>().GetString(PallixRemoteConfig::SavedCopyKey(GAME_ID, version));
    }
};

TEST_F(RemoteConfig, DefaultsHoldBeforeAnyConfiguration) {
    // The other tests lean on these numbers: a document that leaves out doubleRewardAppearInterval
    // must give 60 again, and one without convertMetalToMetalPartsRatio must give 4.
    const RemoteGameConfig& c = Pallix::remoteConfig();
    EXPECT_EQ(c.craftRewardResourcePercent, 25);
    EXPECT_EQ(c.convertWoodToWoodenPlanksRatio, 5);
    EXPECT_EQ(c.convertMetalToMetalPartsRatio, 4);
    EXPECT_EQ(c.conversionTimeMultiplier, 10);
    EXPECT_EQ(c.doubleRewardButtonStayTime, 15);
    EXPECT_EQ(c.doubleRewardAppearInterval, 60);
    EXPECT_EQ(c.doubleWeaponDamageRewardTime, 120);
    EXPECT_EQ(c.doubleResourceRewardTime, 120);
    EXPECT_EQ(PallixRemoteConfig::gameSettings.adjust_level_end, -1);
    EXPECT_EQ(PallixRemoteConfig::gameSettings.firebase_level_end, -1);
    EXPECT_TRUE(PallixRemoteConfig::gameInternalSettings.rewarded_enabled);
    EXPECT_EQ(PallixRemoteConfig::adsConfig.after_rewarded, 45);
    EXPECT_EQ(PallixRemoteConfig::adsConfig.between_interstitial, 35);
}

TEST_F(RemoteConfig, TheBuiltInCopyAppliesWithoutAServer) {
    // Must come before StartLayer, because the local step reads the built-in copy during the
    // start.
    WriteBuiltInConfig(LOCAL);
    StartLayer();
    EXPECT_TRUE(PallixRemoteConfig::initialized);
    EXPECT_EQ(Pallix::remoteConfig().doubleRewardAppearInterval, 90);
    EXPECT_EQ(Pallix::remoteConfig().convertMetalToMetalPartsRatio, 4); // not in the document
    EXPECT_EQ(PallixRemoteConfig::adsConfig.between_interstitial_array, (std::vector<int>{60, 90}));
    ASSERT_EQ(PallixRemoteConfig::adsPlacmentSettings.size(), 1u);
    EXPECT_EQ(PallixRemoteConfig::adsPlacmentSettings[0].status, "off");
    EXPECT_TRUE(Pallix::debug());
    EXPECT_EQ(PallixRemoteConfig::version, ""); // only the server's answer sets it
    // While no server version is known, the application's own version is reported; the test with a
    // 200 answer sees "2.0" here instead.
    EXPECT_EQ(Pallix::appVersion(), "1.2");
    EXPECT_EQ(PallixLocalization::GetLocalizedText("hello"), "Hello");
    EXPECT_TRUE(log.Contains("no publisher server is set"));
}

TEST_F(RemoteConfig, TheRepositoryDefaultConfigurationIsValid) {
    std::string text = ReadFile(std::string(SCRAPWOOD_TEST_CONTENT_DIR) + "/" + PallixRemoteConfig::BUILT_IN_COPY);
    // Stops here on an empty text, so a file that was not found is not reported as a parse error
    // further down.
    ASSERT_FALSE(text.empty());
    std::string error;
    PallixRemoteJSONConfig document;
    EXPECT_TRUE(Engine::Json::FromText(text, document, &error)) << error;
    EXPECT_TRUE(PallixRemoteConfig::ApplyConfig(text, false, &error)) << error;
    // ApplyConfig still returns true when a single member has the wrong type and only logs a
    // warning. Without this check a mistyped value in the shipped file would pass the two
    // expectations above.
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "Remote configuration"));
}

TEST_F(RemoteConfig, ARequestAnsweredWith200ReplacesEveryRecordAndIsSaved) {
    WriteBuiltInConfig(LOCAL);
    // Kept short on purpose: each record it leaves out was set by LOCAL, so a merge instead of a
    // replacement would leave LOCAL's values visible. "False" with a capital also has to turn off
    // the "true" from LOCAL.
    const std::string answer =
        R"({"game_config": {"doubleResourceRewardTime": 30}, "version": "2.0", "gdpr": "False"})";
    auto& server = StartServer(answer);
    StartLayer();

    // Only what the answer repeats survives; everything else is back to its defaults.
    EXPECT_EQ(Pallix::remoteConfig().doubleResourceRewardTime, 30);
    // LOCAL had set 90; 60 proves that a record present in the answer also loses the members the
    // answer does not name.
    EXPECT_EQ(Pallix::remoteConfig().doubleRewardAppearInterval, 60);
    EXPECT_EQ(PallixRemoteConfig::gameSettings.adjust_id, "");
    EXPECT_TRUE(PallixRemoteConfig::gameInternalSettings.banner_enabled);
    EXPECT_EQ(PallixRemoteConfig::adsConfig.after_start, 30);
    EXPECT_TRUE(PallixRemoteConfig::adsConfig.between_interstitial_array.empty());
    EXPECT_EQ(PallixRemoteConfig::adsInternalSettings.banner_id, "");
    EXPECT_TRUE(PallixRemoteConfig::adsPlacmentSettings.empty());
    EXPECT_FALSE(PallixRemoteConfig::debug);
    EXPECT_FALSE(PallixRemoteConfig::gdpr);
    EXPECT_EQ(PallixRemoteConfig::version, "2.0");
    EXPECT_EQ(Pallix::appVersion(), "2.0");
    EXPECT_EQ(SavedCopy(), answer); // verbatim, under the application's own version

    // The request: path, query keys in order, identity and the bearer token.
    auto requests = server.Requests();
    // Asserted rather than expected, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].authorised);
    EXPECT_EQ(requests[0].path, "/mobile/configs/" + GAME_ID + "/1.2");
    std::string q = requests[0].query;
    // Proves that device_id is the last key: the text "device_id=" is 10 characters long, so with
    // a 36-character id and a query of 120 characters it must start at 74. The search cannot stop
    // at device_idfa, where an "f" stands in place of the "=".
    ASSERT_EQ(q.find("device_id=" + PallixManager::deviceId), q.size() - 10 - PallixManager::deviceId.size());
    EXPECT_NE(q.find("device_idfa=" + PallixManager::deviceIDFA + "&"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // request_id must be the first key.
    ASSERT_EQ(q.rfind("request_id=", 0), 0u) << q;
    // "request_id=" takes 11 characters and the next 9 hold the number. An id with fewer digits
    // stays under the lower bound of 100000000 and fails the next check.
    int requestId = std::stoi(q.substr(11, 9));
    EXPECT_GE(requestId, 100000000);
    EXPECT_LT(requestId, 900000000);

    // The next start applies the saved copy before the request.
    Restart();
    // With a 500 the server cannot supply the value again, and LOCAL does not name
    // doubleResourceRewardTime, whose default is 120. The 30 below can therefore only come from
    // the saved copy.
    server.SetConfigStatus(500);
    StartLayer();
    EXPECT_EQ(Pallix::remoteConfig().doubleResourceRewardTime, 30);
}

TEST_F(RemoteConfig, FailedRequestsLeaveTheLocalCopyAndStillInitialise) {
    struct Case {
        const char* what;
        // The status and body matter only for rows that start the test server; the silent row uses
        // neither.
        int status;
        const char* body;
        bool silent;
        const char* logged;
    };
    // The 404 row carries a well-formed document with version "3", so the empty version expected
    // below shows that the status decides before the body is looked at. The array row is valid
    // JSON but no object, and must be refused like the HTML page.
    const Case cases[] = {
        {"non-200", 404, "{\"version\":\"3\"}", false, "the server answered 404"},
        {"unparseable 200", 200, "<html>oops</html>", false, "the answer is no configuration"},
        {"a JSON array", 200, "[1, 2]", false, "the answer is no configuration"},
        {"time-out", 200, "", true, "Error: "},
    };
    for (const Case& c : cases) {
        Restart();
        log.Clear();
        // The events file would otherwise keep the app_start of the previous row, and the count of
        // exactly one at the end of the loop would fail.
        std::filesystem::remove(EventsPath());
        WriteBuiltInConfig(LOCAL);
        RawPort silent{true};
        if (c.silent) {
            UseServer(silent.Url());
            // Set before StartLayer so that the request gives up after a fifth of a second and the
            // row stays quick.
            PallixRemoteConfig::requestTimeoutSeconds = 0.2;
        } else {
            auto& server = StartServer(c.body);
            server.SetConfigStatus(c.status);
        }
        StartLayer();
        EXPECT_TRUE(PallixRemoteConfig::initialized) << c.what;
        // 90 is LOCAL's value: a failed request neither clears what the local step applied nor
        // falls back to the default of 60.
        EXPECT_EQ(Pallix::remoteConfig().doubleRewardAppearInterval, 90) << c.what;
        EXPECT_EQ(PallixRemoteConfig::version, "") << c.what;
        EXPECT_EQ(SavedCopy(), "") << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_EQ(Events("app_start").size(), 1u) << c.what;
    }
}

TEST_F(RemoteConfig, AMemberOfTheWrongTypeKeepsItsDefaultAndTheRestApplies) {
    // The return value stays true: a wrong type costs one member, not the document. "often" leaves
    // 60 in place while its neighbour still becomes 45, and the warning names the member that was
    // skipped.
    EXPECT_TRUE(PallixRemoteConfig::ApplyConfig(
        R"({"game_config": {"doubleRewardAppearInterval": "often", "doubleResourceRewardTime": 45}})", true));
    EXPECT_EQ(Pallix::remoteConfig().doubleRewardAppearInterval, 60);
    EXPECT_EQ(Pallix::remoteConfig().doubleResourceRewardTime, 45);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "doubleRewardAppearInterval"));
}

TEST_F(RemoteConfig, GdprIsReadInAnyLetterCaseAndNeedsGdprEnabled) {
    struct Case {
        const char* document;
        bool gdpr, consentNeeded;
    };
    // Consent is needed only in the first row, where both the gdpr text and gdpr_enabled are true.
    // "yes" and a missing gdpr both read as false, and a true gdpr without an internals record
    // asks for no consent.
    const Case cases[] = {
        {R"({"gdpr": "True", "internals": {"gdpr_enabled": true}})", true, true},
        {R"({"gdpr": "TRUE", "internals": {"gdpr_enabled": false}})", true, false},
        {R"({"gdpr": "true"})", true, false},
        {R"({"gdpr": "false", "internals": {"gdpr_enabled": true}})", false, false},
        {R"({"gdpr": "yes", "internals": {"gdpr_enabled": true}})", false, false},
        {R"({"internals": {"gdpr_enabled": true}})", false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PallixRemoteConfig::ApplyConfig(c.document, true)) << c.document;
        EXPECT_EQ(PallixRemoteConfig::gdpr, c.gdpr) << c.document;
        EXPECT_EQ(PallixRemoteConfig::IsNotUserConsentSet(), c.consentNeeded) << c.document;
    }
}

TEST_F(RemoteConfig, TheSavedCopyBelongsToOneApplicationVersion) {
    auto& prefs = world->Module<Engine::PlayerPrefs>();
    prefs.SetString(PallixRemoteConfig::SavedCopyKey(GAME_ID, "1.2"),
                    R"({"game_config": {"conversionTimeMultiplier": 12}})");
    WriteBuiltInConfig(R"({"game_config": {"conversionTimeMultiplier": 3}})");
    // Has to be set before StartLayer, since the version is part of the key the saved copy is
    // looked up by. Under 1.3 the copy saved for 1.2 is not found, so the built-in 3 applies.
    world->application.version = "1.3";
    StartLayer();
    EXPECT_EQ(Pallix::remoteConfig().conversionTimeMultiplier, 3);

    Restart();
    world->application.version = "1.2";
    StartLayer();
    // Back on 1.2 the saved 12 is found again, so starting once under another version did not
    // delete it.
    EXPECT_EQ(Pallix::remoteConfig().conversionTimeMultiplier, 12);
}

TEST_F(RemoteConfig, ABrokenSavedCopyIsReportedAndTheBuiltInCopyStandsIn) {
    world->Module<Engine::PlayerPrefs>().SetString(PallixRemoteConfig::SavedCopyKey(GAME_ID, "1.2"), "{broken");
    WriteBuiltInConfig(R"({"game_config": {"conversionTimeMultiplier": 3}})");
    StartLayer();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LoadLocalGameConfig Resources exception: "));
    // A saved copy that cannot be parsed counts as absent: the error is logged and loading goes on
    // to the built-in copy.
    EXPECT_EQ(Pallix::remoteConfig().conversionTimeMultiplier, 3);

    Restart();
    // Saved preferences outlive Restart, so now both local sources are broken. The start must
    // still finish, with the default of 10, and the error has to give the file and line where
    // parsing stopped.
    WriteBuiltInConfig("not json either");
    log.Clear();
    StartLayer();
    EXPECT_EQ(Pallix::remoteConfig().conversionTimeMultiplier, 10);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DefaultConfig.json:1:"));
}

} // namespace
