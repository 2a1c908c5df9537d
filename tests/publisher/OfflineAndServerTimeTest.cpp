// Server time and offline-time tracking.
#include "PublisherTestSupport.h"

#include "publisher/Pallix.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

using ServerTime = PublisherFixture;

// `GetServerTime` waits for the answer and returns it directly, so no frames are stepped here. Its
// failures end in the same -1, whether the cause is the setup, the connection, the status or the
// body.
TEST_F(ServerTime, IsTheServersAnswerOrMinusOne) {
    EXPECT_EQ(Pallix::GetServerTime(), -1); // no server set: no request at all

    auto& server = StartServer();
    server.SetTime(1'700'000'123);
    EXPECT_EQ(Pallix::GetServerTime(), 1'700'000'123);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].authorised);
    EXPECT_EQ(server.Requests()[0].path, "/mobile/info");

    struct Case {
        const char* what;
        int status;
        const char* body; // null: the normal answer
    };
    const Case failures[] = {
        {"server error", 503, nullptr},
        {"not JSON", 200, "tick"},
        {"no ts_int", 200, "{\"time\": 5}"},
        {"ts_int of the wrong type", 200, "{\"ts_int\": \"soon\"}"},
    };
    for (const Case& c : failures) {
        // The status is set on each pass, but the body only where a case brings one. The 503 case
        // comes first, while the server still has its normal answer, so there the status alone
        // causes the failure.
        server.SetInfoStatus(c.status);
        if (c.body) server.SetInfoText(c.body);
        EXPECT_EQ(Pallix::GetServerTime(), -1) << c.what;
    }

    // Status and body are made valid again before the call, so the wrong token is the only thing
    // left to fail. Putting the right token back then gives 1 from the same answer.
    PallixManager::appToken = "someone-else";
    server.SetInfoStatus(200);
    server.SetInfoText("{\"ts_int\": 1}");
    EXPECT_EQ(Pallix::GetServerTime(), -1); // 401
    PallixManager::appToken = TOKEN;
    EXPECT_EQ(Pallix::GetServerTime(), 1);

    RawPort refused{false};
    UseServer(refused.Url());
    EXPECT_EQ(Pallix::GetServerTime(), -1);
    RawPort silent{true};
    UseServer(silent.Url());
    // Shortened so that the port that never answers costs the test 0.2 s and not the usual
    // timeout.
    PallixServerManager::requestTimeoutSeconds = 0.2;
    EXPECT_EQ(Pallix::GetServerTime(), -1);
}

struct Offline : PublisherFixture {
    PublisherServerTool::PublisherServer* StartOnline(float savedOfflineTime = 0.0f) {
        // Zero means no settings file is written, so the layer starts without a saved total.
        // Otherwise the file must be there before `StartLayer`, which loads it.
        if (savedOfflineTime != 0.0f) {
            PallixSavedSettings saved;
            saved.deviceId = "device";
            saved.offlineTime = savedOfflineTime;
            WriteFile(dataDir + "/PallixSettings.json", Engine::Json::ToText(saved, -1));
        }
        auto* s = &StartServer(R"({"internals": {"offline_time_enabled": true}})");
        StartLayer();
        return s;
    }
    float SavedOfflineTime() const {
        PallixSavedSettings saved;
        EXPECT_TRUE(Engine::Json::FromText(ReadFile(dataDir + "/PallixSettings.json"), saved));
        return saved.offlineTime;
    }
    void RunSeconds(double seconds) {
        // One frame stands for 0.125 s, so 11 s are 88 frames. Fractions of a frame are dropped.
        for (int i = 0; i < static_cast<int>(seconds / 0.125); ++i)
            WebFrame();
    }
    // Tracking asks the same path as the server time, so this counts its probes. It needs a
    // started server.
    int InfoRequests() const {
        int n = 0;
        for (auto& r : server->Requests())
            n += r.path == "/mobile/info";
        return n;
    }
};

TEST_F(Offline, StretchesCountInPiecesOfTenSecondsAndAreReportedWhenTheServerAnswers) {
    auto* server = StartOnline();
    // A step sent in the start-up's last frame is answered as it was sent; the server goes away after.
    world->Module<Engine::WebRequestHost>().WaitIdle(3.0);
    server->SetInfoStatus(503);
    ASSERT_TRUE(RunUntil([] { return PallixOfflineManager::isServerOffline(); }, 24));
    EXPECT_EQ(SavedOfflineTime(), 0.0f); // the first step only notes the start
    RunSeconds(11);
    float first = SavedOfflineTime();
    // A piece is saved once at least 10 s have passed, at its measured length. The step that
    // notices this comes a little later, hence a range and not exactly 10.
    EXPECT_GE(first, 10.0f);
    EXPECT_LT(first, 11.5f);
    RunSeconds(13); // 25 s offline: a second piece, and the rest is lost
    float total = SavedOfflineTime();
    EXPECT_GE(total - first, 10.0f);
    EXPECT_LT(total - first, 11.5f);
    EXPECT_TRUE(Events("offline_time").empty());

    // The first good answer ends the stretch, sends the saved total as one event and sets it back
    // to zero. The part since the last full piece is not in the total.
    server->SetInfoStatus(200);
    RunSeconds(2);
    EXPECT_FALSE(PallixOfflineManager::isServerOffline());
    auto reports = Events("offline_time");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].payload.context, std::to_string(std::llrint(total)));
    EXPECT_EQ(reports[0].payload.level, 0);
    EXPECT_EQ(reports[0].payload.stage, 0);
    EXPECT_EQ(SavedOfflineTime(), 0.0f);
    // Further good answers must not report again, since the total is now zero.
    RunSeconds(3);
    EXPECT_EQ(Events("offline_time").size(), 1u);
}

TEST_F(Offline, TheSavedTotalIsReportedRoundedHalfToEven) {
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A total of 0.5 rounds to
    // "0" and is still reported, because it is the unrounded value that is not zero.
    const std::pair<float, const char*> cases[] = {{12.5f, "12"}, {13.5f, "14"}, {12.4f, "12"}, {0.5f, "0"}};
    for (auto [total, text] : cases) {
        Restart();
        // The events file outlasts the restart, so the previous case's report would otherwise be
        // counted too.
        std::filesystem::remove(EventsPath());
        StartOnline(total);
        RunSeconds(0.5);
        auto reports = Events("offline_time");
        ASSERT_EQ(reports.size(), 1u) << total;
        EXPECT_EQ(reports[0].payload.context, text) << total;
    }
}

TEST_F(Offline, TrackingEndsWithThePallixObject) {
    auto* server = StartOnline();
    RunSeconds(3);
    int requests = InfoRequests();
    // At least two requests in 3 s prove that tracking repeats, so that the standstill after
    // deactivation means something.
    EXPECT_GE(requests, 2);
    PallixManager::instance->gameObject()->SetActive(false);
    RunSeconds(3);
    EXPECT_LE(InfoRequests(), requests + 1); // at most the request already in flight
    (void)server;
}

TEST_F(Offline, WithoutAServerNothingIsTracked) {
    WriteBuiltInConfig(R"({"internals": {"offline_time_enabled": true}})");
    StartLayer();
    // Longer than one piece of ten seconds, so time wrongly counted as offline would show up in
    // the saved total.
    RunSeconds(15);
    EXPECT_TRUE(log.Contains("Offline time: no publisher server is set"));
    PallixSavedSettings saved;
    ASSERT_TRUE(Engine::Json::FromText(ReadFile(dataDir + "/PallixSettings.json"), saved));
    EXPECT_EQ(saved.offlineTime, 0.0f);
}

TEST_F(Offline, DisabledTrackingSendsNoRequest) {
    // Started without the `offline_time_enabled` setting, so a reachable server alone must not set
    // off tracking.
    StartServer();
    StartLayer();
    RunSeconds(3);
    // Cancelling is also allowed when no task was ever started.
    PallixOfflineManager::CancelOfflineTask();
    EXPECT_EQ(InfoRequests(), 0);
}

} // namespace
