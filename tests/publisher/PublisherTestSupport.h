// Shared fixture of the publisher layer's tests: a world on a fake clock with the engine modules
// the layer uses, a fresh data folder and content folder per test, build settings pointing at an
// optional local publisher server, and readers for the analytics events the bridge wrote.
#pragma once

#include "platform/content/Json.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/sdk/Locale.h"
#include "platform/sdk/PallixJava.h"
#include "platform/web/MainThreadDispatcher.h"
#include "platform/web/WebRequestHost.h"
#include "platform/web/WebTestSupport.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixOfflineManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixSendEventJson.h"
#include "publisher/PallixServerManager.h"
#include "publisher/PallixServiceHooks.h"
#include "publisher/PallixSettings.h"
#include "publisher_server/PublisherServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace PublisherTest {

inline const std::string GAME_ID = "0123456789abcdef0123456789abcdef";
inline const std::string TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJnYW1lIjoic2NyYXB3b29kIn0.c2lnbmF0dXJlLW9mLXRlc3Q";

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
inline void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using WebTest::RawPort;

struct SentEvent {
    std::string name;
    std::string payloadText;
    std::string fps;
    PallixSpace::PallixSendEventJson payload;
};

struct PublisherFixture : ::testing::Test {
    Engine::FakeClock clock;
    std::string root; // per-test folder: data/ and content/
    std::string dataDir;
    std::string contentDir;
    std::unique_ptr<Engine::World> world;
    Engine::LogCapture log;
    std::unique_ptr<PublisherServerTool::PublisherServer> server;

    static void SetUpTestSuite() { WebTest::ClearProxyEnvironment(); }

    PublisherFixture() {
        Engine::Log::SetConsoleEnabled(false);
        char pattern[] = "/tmp/scrapwood-publisher-XXXXXX";
        root = ::mkdtemp(pattern);
        dataDir = root + "/data";
        contentDir = root + "/content";
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(contentDir);
        Engine::Locale::SetOverride("en");
        PallixSpace::PallixManager::ResetState();
        PallixSpace::PallixServiceHooks::InstallAds(nullptr);
        PallixSpace::PallixServiceHooks::InstallAttribution(nullptr);
        PallixSpace::PallixRemoteConfig::requestTimeoutSeconds = 2.0;
        PallixSpace::PallixServerManager::requestTimeoutSeconds = 2.0;
        UseServer("");
        MakeWorld();
    }

    ~PublisherFixture() override {
        PallixSpace::PallixManager::ResetState();
        world.reset();
        server.reset();
        PallixSpace::PallixServiceHooks::InstallAds(nullptr);
        PallixSpace::PallixServiceHooks::InstallAttribution(nullptr);
        Engine::Locale::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void MakeWorld() {
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
        world->application.persistentDataPath = dataDir;
        world->application.contentPath = contentDir;
        world->application.version = "1.2";
        world->Module<Engine::RoutineScheduler>();
        world->Module<Engine::WebRequestHost>();
        world->Module<Engine::MainThreadDispatcher>();
        world->Module<Engine::PlayerPrefs>();
    }

    // A new run of the program on the same data folder.
    void Restart() {
        PallixSpace::PallixManager::ResetState();
        world.reset();
        MakeWorld();
    }

    void UseServer(const std::string& url, const std::string& analyticsUrl = "") {
        PallixSpace::PallixBuildSettings s;
        s.gameId = GAME_ID;
        s.appToken = TOKEN;
        s.serverUrl = url;
        s.analyticsUrl = analyticsUrl;
        PallixSpace::PallixSettings::Install(s);
    }

    // Starts the local publisher server with `config` and points the settings at it.
    PublisherServerTool::PublisherServer& StartServer(const std::string& config = "{}") {
        PublisherServerTool::ServerOptions o;
        o.token = TOKEN;
        server = std::make_unique<PublisherServerTool::PublisherServer>(o);
        server->SetConfigText(config);
        EXPECT_GT(server->Start(), 0);
        UseServer(server->BaseUrl());
        return *server;
    }

    void WriteBuiltInConfig(const std::string& text) {
        WriteFile(contentDir + "/" + PallixSpace::PallixRemoteConfig::BUILT_IN_COPY, text);
    }

    void Frames(int n, double dt = 0.125) { world->StepFrames(n, dt, clock); }
    // One frame after the web worker has finished what was sent (real waiting: local servers only).
    void WebFrame(double dt = 0.125) {
        world->Module<Engine::WebRequestHost>().WaitIdle(3.0);
        Frames(1, dt);
    }
    template <class P> bool RunUntil(P done, int maxFrames = 200, double dt = 0.125) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            WebFrame(dt);
        return done();
    }

    // Runs the start hook and the frames until the layer reports itself initialised.
    void StartLayer() {
        PallixSpace::PallixConfig::init(*world);
        ASSERT_TRUE(RunUntil([] { return PallixSpace::PallixManager::initialized; }));
    }

    std::string EventsPath() const { return dataDir + "/analytics/events.jsonl"; }

    std::vector<SentEvent> Events(const std::string& onlyName = "") const {
        std::vector<SentEvent> out;
        std::istringstream in(ReadFile(EventsPath()));
        std::string line;
        while (std::getline(in, line)) {
            Engine::AnalyticsEventLine e;
            EXPECT_TRUE(Engine::Json::FromText(line, e)) << line;
            if (!onlyName.empty() && e.name != onlyName) continue;
            SentEvent s{e.name, e.payload, e.fps, {}};
            EXPECT_TRUE(Engine::Json::FromText(e.payload, s.payload)) << e.payload;
            out.push_back(std::move(s));
        }
        return out;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (auto& e : Events())
            names.push_back(e.name);
        return names;
    }
};

} // namespace PublisherTest
