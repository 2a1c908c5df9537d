// The publisher layer against the local publisher server, headless: the served configuration is
// applied and saved, the layer's start-up events and the first on-foot start reach the analytics
// log, and with the server gone the next start applies the saved copy just the same.
//
// The served value that shows: doubleRewardAppearInterval. The HUD offers a boost every that
// many seconds of game time; the served document (tests/e2e/fixtures/served-config.json, the
// built-in document with 5 instead of 60) puts an offer on screen within a 600-frame run, so the
// script's taps on the two offer buttons start a rewarded ad ("rew_start"). With the built-in
// 60 s nothing is offered in 10 s, and the same taps find no button (the control run).
#include "E2eSupport.h"

#include "publisher_server/PublisherServer.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

const char* GAME_ID = "0123456789abcdef0123456789abcdef";
const char* TOKEN = "e2e-token-not-a-secret";
const char* VERSION = SCRAPWOOD_VERSION;

// The test ads settings, pointed at `serverUrl` ("" : no server) with the test's token and game id.
std::string SettingsFor(const fs::path& e2e, const std::string& serverUrl) {
    std::string s = Read(e2e / "fixtures" / "ads-settings.json");
    auto set = [&](const std::string& member, const std::string& value) {
        std::regex pattern("\"" + member + "\": \"[^\"]*\"");
        EXPECT_TRUE(std::regex_search(s, pattern)) << member;
        s = std::regex_replace(s, pattern, "\"" + member + "\": \"" + value + "\"");
    };
    set("serverUrl", serverUrl);
    set("appToken", TOKEN);
    set("gameId", GAME_ID);
    return s;
}

// Taps on both HUD offers every half second from 6 s to 9.5 s (the HUD picks one at random).
std::string OfferTaps() {
    std::string script = "[";
    for (int i = 0; i < 8; ++i)
        for (const char* button : {"DoubleDamageReward", "DoubleResourceReward"})
            script += std::string(script.size() > 1 ? "," : "") + "{\"t\": " + std::to_string(6.0 + i * 0.5) +
                      ", \"action\": \"tap\", \"path\": \"UI/GameplayDialog/RewardButtons/" + button + "\"}";
    return script + "]";
}

// One run of 600 frames; the events it added to the analytics log.
std::vector<Event> RunFor600Frames(const fs::path& dir, const fs::path& data, const std::string& settings,
                                   const char* name) {
    Write(dir / (std::string(name) + "-settings.json"), settings);
    std::string out = std::string(name) + ".txt";
    std::size_t before = Events(data / "analytics" / "events.jsonl").size();
    // The game talks to 127.0.0.1 directly, whatever proxy the machine has.
    bool ok = RunGame("--headless --frames 600 --fixed-dt 0.016667 --data-dir '" + data.string() + "' --settings '" +
                          (dir / (std::string(name) + "-settings.json")).string() + "' --input-script '" +
                          (dir / "taps.json").string() + "'",
                      dir / out, dir);
    EXPECT_TRUE(ok) << Read(dir / out);
    std::vector<Event> all = Events(data / "analytics" / "events.jsonl");
    return std::vector<Event>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
}

int RewardedStart(const std::vector<Event>& events) {
    int i = Find(events, "rew_start");
    return i >= 0 && (events[i].placement == "AD_REWARDED_DOUBLE_DAMAGE" ||
                      events[i].placement == "AD_REWARDED_DOUBLE_RESOURCE")
               ? i
               : -1;
}

TEST(PublisherServerFlow, TheServedConfigurationIsAppliedSavedAndUsedAgainWhenTheServerIsGone) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    fs::path e2e = fs::path(source) / "tests" / "e2e";
    fs::path served = e2e / "fixtures" / "served-config.json";
    ScratchDir scratch("scrapwood_e2e_publisher_server");
    const fs::path& dir = scratch.path;
    Write(dir / "taps.json", OfferTaps());
    // Past the driving level and the tutorial, on-foot level not started yet.
    const std::string FIRST_CAMP = R"({"completedLevel": 1, "newGame": true, "tutorialCompleted": true})";

    // Control: the built-in configuration offers nothing within the run.
    Write(dir / "control" / "Saves" / "GameSaveData.json", FIRST_CAMP);
    std::vector<Event> control = RunFor600Frames(dir, dir / "control", SettingsFor(e2e, ""), "control");
    ASSERT_GE(Find(control, "app_start"), 0);
    EXPECT_EQ(Find(control, "rew_start"), -1) << "no offer with the built-in 60 s";

    // With the server.
    fs::path data = dir / "data";
    Write(data / "Saves" / "GameSaveData.json", FIRST_CAMP);
    PublisherServerTool::ServerOptions options;
    options.configPath = served.string();
    options.token = TOKEN;
    auto server = std::make_unique<PublisherServerTool::PublisherServer>(options);
    std::string error;
    ASSERT_GT(server->Start(&error), 0) << error;
    std::string url = server->BaseUrl();
    std::vector<Event> online = RunFor600Frames(dir, data, SettingsFor(e2e, url), "online");
    std::vector<PublisherServerTool::SeenRequest> requests = server->Requests();
    server.reset(); // stopped: the next start finds nobody at that address

    bool fetched = false;
    for (const auto& r : requests)
        fetched |=
            r.method == "GET" && r.authorised && r.path == std::string("/mobile/configs/") + GAME_ID + "/" + VERSION;
    EXPECT_TRUE(fetched) << "the game asked for its configuration with its token";
    fs::path saved = data / "Saves" / (std::string("GameConfig_") + GAME_ID + "_" + VERSION + ".json");
    ASSERT_TRUE(fs::exists(saved)) << saved;
    EXPECT_EQ(Read(saved), Read(served)) << "the answer is kept verbatim";

    int appStart = Find(online, "app_start");
    ASSERT_GE(appStart, 0);
    EXPECT_TRUE(std::regex_match(online[appStart].context, std::regex("11-01-2023; Load time: [0-9]+ms")))
        << online[appStart].context;
    EXPECT_EQ(Find(online, "fcm_token"), appStart + 1);
    int levelStart = Find(online, "level_start");
    ASSERT_GT(levelStart, appStart) << "the first on-foot start, once the layer is up";
    EXPECT_EQ(online[levelStart].level, 0);
    int ping = Find(online, "ping", levelStart);
    ASSERT_GT(ping, levelStart) << "the level state changed: a ping at the next second";
    EXPECT_TRUE(std::regex_match(online[ping].fps, std::regex("\\[[0-9]+(,[0-9]+)*\\]"))) << online[ping].fps;
    EXPECT_GT(RewardedStart(online), appStart) << "the served 5 s interval put an offer up";

    // Without the server: the saved copy, the same start-up, the same offer.
    std::vector<Event> offline = RunFor600Frames(dir, data, SettingsFor(e2e, url), "offline");
    std::string log = Read(dir / "offline.txt");
    EXPECT_NE(log.find("Error: Error: "), std::string::npos) << "the failed request is reported\n" << log;
    int offlineStart = Find(offline, "app_start");
    ASSERT_GE(offlineStart, 0) << log;
    EXPECT_EQ(Find(offline, "fcm_token"), offlineStart + 1);
    EXPECT_EQ(Find(offline, "level_start"), -1) << "the on-foot level was started before";
    EXPECT_GT(RewardedStart(offline), offlineStart) << "the saved 5 s interval still applies";
    EXPECT_EQ(Read(saved), Read(served)) << "a failed request keeps the saved copy";
}

} // namespace
