// The desktop bridge: identifiers, locale, the event line format, and the durable analytics
// outbox with its uploader against the local publisher server.
#include "platform/content/Guid.h"
#include "platform/content/Json.h"
#include "platform/core/Core.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/sdk/AnalyticsOutbox.h"
#include "platform/sdk/Locale.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/RatePrompt.h"
#include "platform/sdk/PallixJavaPush.h"
#include "platform/web/WebRequestHost.h"
#include "platform/web/WebTestSupport.h"
#include "publisher_server/PublisherServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace Engine;

namespace {

AnalyticsOutbox::Options OutboxIn(const std::string& folder) {
    AnalyticsOutbox::Options o;
    o.folder = folder;
    return o;
}

const std::string TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJzZGsifQ.c2RrLXNpZ25hdHVyZQ";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(Guid, NewIdentifiersHaveTheGuidFormAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string g = NewGuid();
        EXPECT_TRUE(IsGuidForm(g)) << g;
        EXPECT_EQ(g[14], '4'); // version 4
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
    for (const char* bad : {"", "3F2C9A1E-7B4D-4E0A-9C61-0D5E8F7A2B13", "3f2c9a1e7b4d4e0a9c610d5e8f7a2b13",
                            "3f2c9a1e-7b4d-4e0a-9c61-0d5e8f7a2b1g"})
        EXPECT_FALSE(IsGuidForm(bad)) << bad;
}

TEST(Locale, TheLanguageCodeOfALocaleName) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"pt_BR.UTF-8@euro", "pt"},
        {"EN", "en"},          {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},
        {"hi_IN", "hi"},       {"", ""},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(Locale::LanguageCodeOf(name), code) << name;
    Locale::SetOverride("tr");
    EXPECT_EQ(Locale::LanguageCode(), "tr");
    Locale::ClearOverride();
}

struct Bridge : ::testing::Test {
    FakeClock clock;
    std::string dataDir;
    std::unique_ptr<World> world;
    LogCapture log;
    std::unique_ptr<PublisherServerTool::PublisherServer> server;

    static void SetUpTestSuite() { WebTest::ClearProxyEnvironment(); }
    Bridge() {
        Log::SetConsoleEnabled(false);
        char pattern[] = "/tmp/scrapwood-sdk-XXXXXX";
        dataDir = ::mkdtemp(pattern);
        MakeWorld();
    }
    ~Bridge() override {
        world.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void MakeWorld() {
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        world->application.persistentDataPath = dataDir;
        world->Module<WebRequestHost>();
    }
    std::string StartServer() {
        PublisherServerTool::ServerOptions o;
        o.token = TOKEN;
        server = std::make_unique<PublisherServerTool::PublisherServer>(o);
        EXPECT_GT(server->Start(), 0);
        return server->BaseUrl() + "/mobile/events";
    }
    PallixJava& Configured(const std::string& url, std::size_t batchMaxEvents = 200) {
        PallixJavaOptions o;
        o.analyticsUrl = url;
        o.outbox.batchMaxEvents = batchMaxEvents;
        o.outbox.retryMinSeconds = 1.0;
        o.outbox.retryMaxSeconds = 4.0;
        auto& bridge = PallixJava::Of(*world);
        bridge.Configure(o);
        return bridge;
    }
    // Frames with the web worker's results handed back in each.
    void Run(int frames, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) {
            world->Module<WebRequestHost>().WaitIdle(3.0);
            world->StepFrames(1, dt, clock);
        }
    }
    std::string EventsFile() const { return dataDir + "/analytics/events.jsonl"; }
};

TEST_F(Bridge, EveryEventIsOneJsonLineInTheDataFolder) {
    auto& bridge = PallixJava::Of(*world);
    bridge.Init(TOKEN, "0123456789abcdef0123456789abcdef");
    bridge.SendEvent("level_start", R"({"level":1,"context":"a\nb"})", "");
    bridge.SendEvent("ping", "{}", "[60,59]");
    std::istringstream in(ReadFile(EventsFile()));
    std::string line;
    std::vector<AnalyticsEventLine> lines;
    while (std::getline(in, line)) {
        AnalyticsEventLine e;
        ASSERT_TRUE(Json::FromText(line, e)) << line;
        lines.push_back(e);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "level_start");
    EXPECT_EQ(lines[0].payload, R"({"level":1,"context":"a\nb"})");
    EXPECT_EQ(lines[1].fps, "[60,59]");
    EXPECT_EQ(ReadFile(EventsFile()).rfind("{\"event_id\":\"" + lines[0].event_id + "\",\"name\":\"level_start\",\"payload\":", 0), 0u);
    EXPECT_TRUE(IsGuidForm(lines[0].event_id));
    EXPECT_NE(lines[0].event_id, lines[1].event_id);
    EXPECT_FALSE(log.Contains(TOKEN));
    EXPECT_FALSE(ReadFile(EventsFile()).find(TOKEN) != std::string::npos);
}

TEST_F(Bridge, TheAdvertisingIdentifierIsMadeOnceAndKept) {
    auto& bridge = PallixJava::Of(*world);
    EXPECT_FALSE(bridge.CheckIdfa());
    bridge.determineAdvertisingInfo();
    EXPECT_FALSE(bridge.CheckIdfa());
    std::string idfa = bridge.IDFA();
    EXPECT_TRUE(IsGuidForm(idfa));
    MakeWorld();
    PallixJava::Of(*world).determineAdvertisingInfo();
    EXPECT_EQ(PallixJava::Of(*world).IDFA(), idfa);

    std::ofstream(dataDir + "/advertising_id") << "garbage";
    MakeWorld();
    PallixJava::Of(*world).determineAdvertisingInfo();
    EXPECT_TRUE(IsGuidForm(PallixJava::Of(*world).IDFA()));
    EXPECT_NE(PallixJava::Of(*world).IDFA(), idfa);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not hold an identifier"));

    // One that can't be read is said and left alone.
    std::filesystem::remove(dataDir + "/advertising_id");
    std::filesystem::create_directories(dataDir + "/advertising_id/inside");
    MakeWorld();
    PallixJava::Of(*world).determineAdvertisingInfo();
    EXPECT_TRUE(IsGuidForm(PallixJava::Of(*world).IDFA()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PallixJava: can't read " + dataDir +
                                                  "/advertising_id (is a directory, not a file); this run uses a new"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/advertising_id/inside"));
}

TEST_F(Bridge, TheRatePopupIsACardWhoseAnswerIsLoggedAndSocialSdkAndPushAreNoOps) {
    auto& bridge = PallixJava::Of(*world);
    bridge.showRatePopup();
    bridge.initializeFB();
    EXPECT_EQ(bridge.ratePopupRequests(), 1);
    ASSERT_NE(bridge.ratePromptShown(), nullptr);
    EXPECT_TRUE(bridge.ratePromptShown()->Showing());
    bridge.ratePromptShown()->Answer("later");
    EXPECT_FALSE(bridge.ratePromptShown()->Showing());
    bridge.ratePromptShown()->Answer("rate");
    std::ifstream in(bridge.outbox().eventsPath());
    std::string events((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(events.find("rate_popup_show"), std::string::npos);
    EXPECT_NE(events.find("rate_popup_later"), std::string::npos);
    EXPECT_EQ(events.find("rate_popup_rate"), std::string::npos) << "one answer per prompt";
    EXPECT_EQ(bridge.socialSdkInits(), 1);
    auto& push = PallixJavaPush::Of(*world);
    push.SetupNotifications();
    push.LevelEnd(7);
    EXPECT_EQ(push.getFcmTokeForPallixAnalytic(), "");
    EXPECT_EQ(push.lastLevelEnd(), 7);
}

TEST_F(Bridge, EventsWaitOfflineAndAreUploadedOnceWithTheToken) {
    std::string url = StartServer();
    server->Stop(); // offline
    auto& bridge = Configured(url);
    bridge.Init(TOKEN, "g");
    for (int i = 0; i < 3; ++i)
        bridge.SendEvent("e" + std::to_string(i), "{}", "");
    Run(4);
    EXPECT_GE(bridge.outbox().uploadFailures(), 1);
    EXPECT_EQ(bridge.outbox().deliveredBytes(), 0u);

    server = std::make_unique<PublisherServerTool::PublisherServer>(
        PublisherServerTool::ServerOptions{std::stoi(url.substr(url.rfind(':') + 1)), "", TOKEN, std::nullopt, ""});
    ASSERT_GT(server->Start(), 0);
    Run(20); // past the retry delay
    EXPECT_EQ(server->AcceptedBatches(), 1);
    EXPECT_EQ(server->ReceivedEvents(), ReadFile(EventsFile()));
    EXPECT_TRUE(server->Requests().back().authorised);
    EXPECT_EQ(bridge.outbox().deliveredBytes(), bridge.outbox().fileBytes());
    EXPECT_EQ(ReadFile(dataDir + "/analytics/events.offset"), std::to_string(bridge.outbox().fileBytes()) + "\n");

    // A restart sends only what came after.
    MakeWorld();
    auto& again = Configured(url);
    again.Init(TOKEN, "g");
    again.SendEvent("after_restart", "{}", "");
    Run(2);
    EXPECT_EQ(server->AcceptedBatches(), 2);
    EXPECT_EQ(Lines(server->ReceivedEvents()), 4);
    EXPECT_NE(server->ReceivedEvents().find("after_restart"), std::string::npos);
}

TEST_F(Bridge, RefusedUploadsStayQueuedAndBatchesAreBounded) {
    std::string url = StartServer();
    auto& bridge = Configured(url, 2);
    bridge.SendEvent("before_init", "{}", "");
    Run(2);
    EXPECT_EQ(server->AcceptedBatches(), 0); // no upload before Init gave the token

    bridge.Init("wrong-token", "g");
    Run(2);
    EXPECT_EQ(server->AcceptedBatches(), 0);
    EXPECT_EQ(bridge.outbox().deliveredBytes(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "401"));

    bridge.Init(TOKEN, "g");
    for (int i = 0; i < 4; ++i)
        bridge.SendEvent("e", "{}", "");
    Run(30);
    EXPECT_EQ(server->AcceptedBatches(), 3); // 5 events, 2 per batch
    EXPECT_EQ(Lines(server->ReceivedEvents()), 5);
    EXPECT_EQ(bridge.outbox().deliveredBytes(), bridge.outbox().fileBytes());
}

TEST_F(Bridge, WithoutAnAddressEventsStayInTheFile) {
    auto& bridge = Configured("");
    bridge.Init(TOKEN, "g");
    bridge.SendEvent("kept", "{}", "");
    Run(3);
    EXPECT_EQ(Lines(ReadFile(EventsFile())), 1);
    EXPECT_EQ(world->Module<WebRequestHost>().inFlight(), 0u);
}

struct Outbox : Bridge {};

TEST_F(Outbox, OpenRepairsWhatACrashLeft) {
    std::string folder = dataDir + "/box";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/events.jsonl", std::ios::binary)
        << "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"name\":\"unfini";
    {
        AnalyticsOutbox box(OutboxIn(folder));
        ASSERT_TRUE(box.Open());
        EXPECT_EQ(box.fileBytes(), 26u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped an unfinished event line (15 bytes)"));
        EXPECT_TRUE(box.Append("{\"name\":\"c\"}"));
    }
    EXPECT_EQ(ReadFile(folder + "/events.jsonl"), "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"name\":\"c\"}\n");

    struct Case {
        const char* offset;
        std::uint64_t delivered;
    };
    const Case cases[] = {
        {"13\n", 13}, // a line boundary
        {"5\n", 13},  // inside the first line: the next boundary
        {"900\n", 0}, // past the end: the file was emptied after delivery
        {"x\n", 0},   // not a number
    };
    for (const Case& c : cases) {
        std::ofstream(folder + "/events.offset") << c.offset;
        AnalyticsOutbox box(OutboxIn(folder));
        ASSERT_TRUE(box.Open());
        EXPECT_EQ(box.deliveredBytes(), c.delivered) << c.offset;
    }
}

TEST_F(Outbox, ADeliveredFileIsEmptiedOnceItIsLarge) {
    std::string url = StartServer();
    AnalyticsOutbox::Options o;
    o.folder = dataDir + "/box";
    o.uploadUrl = url;
    o.compactAtBytes = 100;
    AnalyticsOutbox box(o);
    ASSERT_TRUE(box.Open());
    box.SetBearerToken(TOKEN);
    for (int i = 0; i < 10; ++i)
        box.Append("{\"name\":\"event number " + std::to_string(i) + "\"}");
    auto& host = world->Module<WebRequestHost>();
    box.Pump(0.0, host);
    host.WaitIdle(3.0);
    host.Poll();
    EXPECT_EQ(box.fileBytes(), 0u);
    EXPECT_EQ(box.deliveredBytes(), 0u);
    EXPECT_EQ(ReadFile(o.folder + "/events.jsonl"), "");
    EXPECT_EQ(ReadFile(o.folder + "/events.offset"), "0\n");
    EXPECT_EQ(Lines(server->ReceivedEvents()), 10);
}

TEST_F(Outbox, AFolderThatCantBeMadeIsReportedAndEventsWaitInMemoryUntilItCan) {
    std::ofstream(dataDir + "/file") << "x";
    AnalyticsOutbox box(OutboxIn(dataDir + "/file/box"));
    EXPECT_FALSE(box.Open());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(box.Append("{\"n\":" + std::to_string(i) + "}"));
    EXPECT_EQ(box.pendingEvents(), 3u);
    auto& host = world->Module<WebRequestHost>();
    box.Pump(0.0, host);
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "the folder, the file: once each, not per event or attempt";

    std::filesystem::remove(dataDir + "/file");
    box.Pump(5.0, host);
    EXPECT_EQ(box.pendingEvents(), 0u);
    EXPECT_EQ(ReadFile(dataDir + "/file/box/events.jsonl"), "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(Outbox, AFullDiskKeepsEventsInMemoryAndSaysSoOnce) {
    std::string folder = dataDir + "/box";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink("/dev/full", folder + "/events.jsonl");
    AnalyticsOutbox box(OutboxIn(folder));
    ASSERT_TRUE(box.Open());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(box.Append("{}"));
    EXPECT_EQ(box.pendingEvents(), 5u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device; events wait in memory"));
}

TEST_F(Outbox, OnlyTheEndpointsAcknowledgementDeliversAndARepeatIsTakenOnce) {
    std::string url = StartServer();
    AnalyticsOutbox box(OutboxIn(dataDir + "/box"));
    box.SetUploadUrl(url);
    ASSERT_TRUE(box.Open());
    box.SetBearerToken(TOKEN);
    for (int i = 0; i < 3; ++i) {
        // Lines as the bridge writes them, each with its own id.
        AnalyticsEventLine line{NewGuid(), "e" + std::to_string(i), "{}", ""};
        box.Append(Json::ToText(line, -1));
    }
    auto& host = world->Module<WebRequestHost>();
    double now = 0;
    auto pump = [&] {
        now += 1000; // past any retry delay
        box.Pump(now, host);
        host.WaitIdle(3.0);
        host.Poll();
    };
    // The server takes the batch but its answer is not an acknowledgement (a lost answer, a
    // proxy's page): nothing counts as delivered.
    for (const char* answer : {"{}", "<html>ok</html>", "{\"accepted\": 2}"}) {
        server->SetEventsAnswer(std::string(answer));
        pump();
        EXPECT_EQ(box.deliveredBytes(), 0u) << answer;
    }
    server->SetEventsAnswer(std::nullopt);
    pump();
    EXPECT_EQ(box.deliveredBytes(), box.fileBytes());
    EXPECT_EQ(server->AcceptedBatches(), 4);
    EXPECT_EQ(Lines(server->ReceivedEvents()), 3) << "sent four times, taken once";
}

TEST_F(Outbox, AnUnreadableOffsetStopsUploadsInsteadOfSendingEverythingAgain) {
    std::string url = StartServer();
    std::string folder = dataDir + "/box";
    std::filesystem::create_directories(folder + "/events.offset");
    std::ofstream(folder + "/events.jsonl") << "{\"a\":1}\n";
    AnalyticsOutbox box(OutboxIn(folder));
    box.SetUploadUrl(url);
    box.SetBearerToken(TOKEN);
    ASSERT_TRUE(box.Open());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Analytics: can't read " + folder + "/events.offset (is a directory, not a file)"));
    auto& host = world->Module<WebRequestHost>();
    box.Pump(0.0, host);
    host.WaitIdle(3.0);
    host.Poll();
    EXPECT_EQ(server->AcceptedBatches(), 0);
}

} // namespace
