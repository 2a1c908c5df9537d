// The local publisher server tool.
#include "PublisherTestSupport.h"

#include "platform/web/WebRequest.h"

using namespace PublisherTest;

namespace {

using Server = PublisherFixture;

std::shared_ptr<Engine::WebRequest> Send(std::shared_ptr<Engine::WebRequest> r, const std::string& token) {
    if (!token.empty()) r->SetRequestHeader("Authorization", "Bearer " + token);
    Engine::WebRequest::SendBlocking(*r, 2.0);
    return r;
}

TEST_F(Server, ServesTheConfigurationFileAndStoresUploadsForTheRightTokenOnly) {
    PublisherServerTool::ServerOptions o;
    o.configPath = root + "/config.json";
    o.token = TOKEN;
    o.eventsOut = root + "/events-out.jsonl";
    WriteFile(o.configPath, "{\"version\":\"1\"}");
    PublisherServerTool::PublisherServer server(o);
    ASSERT_GT(server.Start(), 0);
    std::string configs = server.BaseUrl() + "/mobile/configs/" + GAME_ID + "/1.2?request_id=1";

    EXPECT_EQ(Send(Engine::WebRequest::Get(configs), "")->responseCode(), 401);
    EXPECT_EQ(Send(Engine::WebRequest::Get(configs), "other")->responseCode(), 401);
    EXPECT_EQ(Send(Engine::WebRequest::Get(configs), TOKEN)->text(), "{\"version\":\"1\"}");
    WriteFile(o.configPath, "{\"version\":\"2\"}"); // read again for every request
    EXPECT_EQ(Send(Engine::WebRequest::Get(configs), TOKEN)->text(), "{\"version\":\"2\"}");

    auto post = [&](const std::string& token) {
        return Send(
            Engine::WebRequest::Post(server.BaseUrl() + "/mobile/events", "{\"name\":\"a\"}\n", "application/x-ndjson"),
            token);
    };
    EXPECT_EQ(post("")->responseCode(), 401);
    auto accepted = post(TOKEN);
    EXPECT_EQ(accepted->responseCode(), 200);
    EXPECT_EQ(accepted->text(), "{\"accepted\":1}");
    EXPECT_EQ(ReadFile(o.eventsOut), "{\"name\":\"a\"}\n");
    EXPECT_EQ(Send(Engine::WebRequest::Get(server.BaseUrl() + "/mobile/info"), "")->responseCode(), 401);
    server.Stop();
}

TEST_F(Server, EventsSeenBeforeAreAcknowledgedButTakenOnceAcrossARestartOnTheSamePort) {
    PublisherServerTool::ServerOptions o;
    o.token = TOKEN;
    o.eventsOut = root + "/events-out.jsonl";
    const std::string a = "{\"event_id\":\"id-a\",\"name\":\"a\"}\n", b = "{\"event_id\":\"id-b\",\"name\":\"b\"}\n";
    auto post = [&](PublisherServerTool::PublisherServer& server, const std::string& batch) {
        auto r = Engine::WebRequest::Post(server.BaseUrl() + "/mobile/events", batch, "application/x-ndjson");
        r->SetRequestHeader("Connection", "close"); // the server closes first: its side lingers in TIME_WAIT
        return Send(r, TOKEN);
    };
    int port = 0;
    {
        PublisherServerTool::PublisherServer server(o);
        ASSERT_GT(port = server.Start(), 0);
        EXPECT_EQ(post(server, a)->text(), "{\"accepted\":1}");
        EXPECT_EQ(post(server, a + b)->text(), "{\"accepted\":2}"); // a again: its answer was lost
    }
    EXPECT_EQ(ReadFile(o.eventsOut), a + b);
    // The port is free again at once.
    o.port = port;
    PublisherServerTool::PublisherServer restarted(o);
    ASSERT_EQ(restarted.Start(), port);
    EXPECT_EQ(post(restarted, b + a)->text(), "{\"accepted\":2}");
    EXPECT_EQ(ReadFile(o.eventsOut), a + b) << "the ids in the file are remembered";
}

TEST_F(Server, TheCommandLineRejectsMissingAndBadOptions) {
    std::string config = root + "/config.json";
    WriteFile(config, "{}");
    const std::vector<std::vector<std::string>> bad = {
        {"--config", config, "--token", "t"},                    // no port
        {"--port", "x", "--config", config, "--token", "t"},     // not a number
        {"--port", "70000", "--config", config, "--token", "t"}, // out of range
        {"--port", "0", "--token", "t"},                         // no configuration
        {"--port", "0", "--config", root + "/none.json", "--token", "t"},
        {"--port", "0", "--config", config}, // no token
        {"--port", "0", "--config", config, "--token", "t", "--bogus", "1"},
        {"--port", "0", "--config", config, "--token"}, // value missing
    };
    for (const auto& args : bad) {
        std::vector<char*> argv{const_cast<char*>("scrapwood-publisher-server")};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        testing::internal::CaptureStderr();
        int status = PublisherServerTool::RunFromCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << args.size();
        EXPECT_EQ(err.rfind("scrapwood-publisher-server: ", 0), 0u) << err;
    }
}

} // namespace
