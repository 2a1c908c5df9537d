// Web requests against servers on 127.0.0.1: a cpp-httplib server for answers, and raw
// sockets for a server that never answers and for a refused connection.
#include "platform/web/WebRequest.h"
#include "platform/core/Core.h"
#include "platform/web/WebRequestHost.h"
#include "platform/web/WebTestSupport.h"
#include "platform/web/WebTransfer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Engine;

namespace {

const std::string TOKEN = "Bearer eyJhbGciOiJIUzI1NiJ9.c2VjcmV0.c2lnbmF0dXJl";

using WebTest::RawPort;

// stop() only ends a server whose accept loop already runs: a test that ends quickly must not
// stop it before then, or the join waits for good.
void WaitUntilListening(const httplib::Server& server) {
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct Web : ::testing::Test {
    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    RawPort silent{true};
    RawPort refused{false};
    LogCapture log;
    std::string lastQuery;
    std::vector<int> flakyAnswers;
    int flakyCalls = 0;

    static void SetUpTestSuite() { WebTest::ClearProxyEnvironment(); }

    Web() {
        server.Get("/mobile/info", [this](const httplib::Request& req, httplib::Response& res) {
            lastQuery = req.get_param_value("request_id");
            if (req.get_header_value("Authorization") != TOKEN) {
                res.status = 401;
                return;
            }
            res.set_header("X-Served-By", "test");
            res.set_content("{\"ts_int\":1700000000}", "application/json");
        });
        server.Post("/events", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            res.status = flakyAnswers.at(flakyCalls++);
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/mobile/info"); });
        server.Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/events", 302); });
        server.Post("/moved-keep", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/events", 307); });
        server.Get("/huge", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t bytes = std::stoul(req.get_param_value("bytes"));
            if (req.has_param("announced")) {
                res.set_content(std::string(bytes, 'x'), "text/plain");
                return;
            }
            // No length announced: chunks until the client gives up.
            res.set_chunked_content_provider("text/plain", [bytes, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                std::string chunk(64 * 1024, 'x');
                sink.write(chunk.data(), chunk.size());
                sent += chunk.size();
                if (sent >= bytes) sink.done();
                return true;
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([this] { server.listen_after_bind(); });
        WaitUntilListening(server);
    }
    ~Web() override {
        server.stop();
        serverThread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::shared_ptr<WebRequest> InfoRequest(const std::string& query = "") {
        auto r = WebRequest::Get(Url("/mobile/info" + query));
        r->SetRequestHeader("Authorization", TOKEN);
        r->SetTimeout(5);
        return r;
    }
    // Runs the requests on a host and hands their results back as the main thread would.
    void RunAll(WebRequestHost& host) {
        ASSERT_TRUE(host.WaitIdle(10));
        host.Poll();
    }
};

TEST_F(Web, AGetWithAHeaderIsAnsweredOnThePoll) {
    WebRequestHost host;
    auto request = InfoRequest("?request_id=123456789&device_id=abc");
    int calls = 0;
    ASSERT_TRUE(host.Send(request, [&](WebRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isDone());
    }));
    ASSERT_TRUE(host.WaitIdle(10));
    // Finished on the worker, but nothing changes before the main thread polls.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::InProgress);
    EXPECT_EQ(host.Poll(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "{\"ts_int\":1700000000}");
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->GetResponseHeader("x-served-by"), "test");
    EXPECT_EQ(lastQuery, "123456789");
    EXPECT_EQ(host.inFlight(), 0u);
    EXPECT_EQ(host.Poll(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Web, APostCarriesItsBodyAndContentType) {
    WebRequestHost host;
    std::string body = "{\"name\":\"app_start\",\"payload\":\"" + std::string(100000, 'x') + "\"}";
    auto request = WebRequest::Post(Url("/events"), body, "application/json");
    host.Send(request);
    RunAll(host);
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->responseCode(), 201);
    EXPECT_EQ(request->text(), "application/json|" + body);
}

TEST_F(Web, RedirectsNeverLeadToPlainHttpAndUploadsFollowNone) {
    struct Case {
        const char* method;
        const char* path;
        long code;
    } cases[] = {
        {"GET", "/moved", 302},       // to http: not followed
        {"POST", "/moved", 302},      // would become a GET
        {"POST", "/moved-keep", 307}, // would re-post the body elsewhere
    };
    for (const Case& c : cases) {
        WebRequestHost host;
        auto request = std::string(c.method) == "GET" ? WebRequest::Get(Url(c.path))
                                                      : WebRequest::Post(Url(c.path), "{\"device\":1}", "application/json");
        request->SetRequestHeader("Authorization", TOKEN);
        host.Send(request);
        RunAll(host);
        EXPECT_EQ(request->result(), WebResult::ProtocolError) << c.method << " " << c.path;
        EXPECT_EQ(request->responseCode(), c.code) << c.method << " " << c.path;
        EXPECT_EQ(request->GetResponseHeader("X-Served-By"), "") << "the target was not asked";
    }
}

TEST_F(Web, AnswersPastTheSizeLimitAreRefusedBeforeTheyAreBuffered) {
    for (const char* query : {"?bytes=4194304&announced=1", "?bytes=67108864"}) {
        WebRequestHost host;
        auto request = WebRequest::Get(Url(std::string("/huge") + query));
        request->SetMaxResponseBytes(1024 * 1024);
        request->SetTimeout(20);
        host.Send(request);
        RunAll(host);
        EXPECT_EQ(request->result(), WebResult::DataProcessingError) << query;
        EXPECT_EQ(request->error(), "the answer is larger than 1048576 bytes") << query;
        EXPECT_TRUE(request->text().empty());
    }
    WebRequestHost host;
    auto fits = WebRequest::Get(Url("/huge?bytes=1000&announced=1"));
    fits->SetMaxResponseBytes(1000);
    host.Send(fits);
    RunAll(host);
    EXPECT_EQ(fits->result(), WebResult::Success);
    EXPECT_EQ(fits->text().size(), 1000u);
}

TEST_F(Web, FailuresHaveTheirKindAndLogNeitherHeadersNorQuery) {
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        WebResult result;
        long code;
        std::string error;
    };
    const Case cases[] = {
        {"missing page", Url("/nowhere?device_id=secret-id"), 5, WebResult::ProtocolError, 404,
         "HTTP/1.1 404 Not Found"},
        {"no token", Url("/mobile/info?device_id=secret-id"), 5, WebResult::ProtocolError, 401, ""},
        {"refused", refused.Url("/table/info?device_id=secret-id"), 5, WebResult::ConnectionError, 0, ""},
        {"no answer", silent.Url("/table/info?device_id=secret-id"), 0.3, WebResult::Timeout, 0, ""},
        {"not http", "file:///etc/passwd?device_id=secret-id", 5, WebResult::ConnectionError, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        WebRequestHost host;
        auto request = WebRequest::Get(c.url);
        if (std::string(c.name) != "no token") request->SetRequestHeader("Authorization", TOKEN);
        request->SetTimeout(c.timeout);
        auto start = std::chrono::steady_clock::now();
        host.Send(request);
        RunAll(host);
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->result(), c.result) << ToString(request->result()) << " " << request->error();
        EXPECT_EQ(request->responseCode(), c.code);
        EXPECT_EQ(request->IsNetworkError(), c.code == 0);
        if (!c.error.empty()) {
            EXPECT_EQ(request->error(), c.error);
        }
        EXPECT_FALSE(request->error().empty());
        if (c.result == WebResult::Timeout) {
            EXPECT_GE(elapsed, 0.25);
        }

        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& line = log.Entries()[0].message;
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(line.find("secret-id"), std::string::npos) << line;
        EXPECT_EQ(line.find("eyJ"), std::string::npos) << line;
        std::string where = c.url.substr(0, c.url.find('?'));
        EXPECT_EQ(line.rfind("WebRequest GET " + where + ": " + ToString(c.result), 0), 0u) << line;
    }
}

TEST_F(Web, ARepeatedFailureIsLoggedOnceUntilASuccess) {
    flakyAnswers = {503, 503, 500, 200, 503};
    std::vector<size_t> linesAfter;
    for (size_t i = 0; i < flakyAnswers.size(); ++i) {
        WebRequest r("GET", Url("/flaky"));
        WebRequest::SendBlocking(r, 3);
        EXPECT_EQ(r.responseCode(), flakyAnswers[i]);
        linesAfter.push_back(log.Entries().size());
    }
    EXPECT_EQ(linesAfter, (std::vector<size_t>{1, 1, 2, 2, 3}));
}

TEST_F(Web, TheBlockingFormReturnsTheResultWithinItsTimeout) {
    auto ok = InfoRequest();
    EXPECT_EQ(WebRequest::SendBlocking(*ok, 3), WebResult::Success);
    EXPECT_TRUE(ok->isDone());
    EXPECT_EQ(ok->text(), "{\"ts_int\":1700000000}");

    WebRequest silentRequest("GET", silent.Url("/mobile/info"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebRequest::SendBlocking(silentRequest, 0.3), WebResult::Timeout);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 0.25);
    EXPECT_LT(elapsed, 3.0);

    WebRequest refusedRequest("GET", refused.Url("/"));
    EXPECT_EQ(WebRequest::SendBlocking(refusedRequest, 3), WebResult::ConnectionError);
    EXPECT_EQ(refusedRequest.responseCode(), 0);
    // A request runs once.
    EXPECT_EQ(WebRequest::SendBlocking(refusedRequest, 3), WebResult::ConnectionError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sent twice"));
}

TEST_F(Web, AnAbortedRequestCompletesQuietly) {
    WebRequestHost host;
    auto request = WebRequest::Get(silent.Url("/never"));
    bool called = false;
    host.Send(request, [&](WebRequest&) { called = true; });
    request->Abort();
    RunAll(host);
    EXPECT_TRUE(called);
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Web, DestroyingTheHostStopsRequestsInFlight) {
    auto request = WebRequest::Get(silent.Url("/never")); // no time-out: only the shutdown ends it
    bool called = false;
    auto start = std::chrono::steady_clock::now();
    {
        WebRequestHost host;
        host.Send(request, [&](WebRequest&) { called = true; });
        EXPECT_FALSE(host.WaitIdle(0.05));
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_FALSE(called);
    request->Abort(); // harmless once the host is gone
}

TEST_F(Web, TheWorldModuleRunsCallbacksInTheFrame) {
    FakeClock clock;
    World world(WorldOptions{&clock, &clock});
    auto& host = world.Module<WebRequestHost>();
    auto request = InfoRequest();
    int frameOfCallback = -1;
    host.Send(request, [&](WebRequest&) { frameOfCallback = world.time.frameCount; });
    ASSERT_TRUE(host.WaitIdle(10));
    EXPECT_EQ(frameOfCallback, -1);
    world.StepFrames(1, 0.02, clock);
    EXPECT_EQ(frameOfCallback, 1);
    EXPECT_EQ(request->responseCode(), 200);
}

TEST_F(Web, HeadersThatWouldSplitTheRequestAreRefused) {
    WebRequest r("GET", Url("/"));
    EXPECT_FALSE(r.SetRequestHeader("Authorization", TOKEN + "\r\nX-Evil: 1"));
    EXPECT_FALSE(r.SetRequestHeader("Bad Name", "v"));
    EXPECT_FALSE(r.SetRequestHeader("", "v"));
    EXPECT_TRUE(r.SetRequestHeader("authorization", "Bearer 1"));
    EXPECT_TRUE(r.SetRequestHeader("Authorization", "Bearer 2")); // replaces, whatever the case
    for (auto& e : log.Entries())
        EXPECT_EQ(e.message.find("eyJ"), std::string::npos) << e.message;
    EXPECT_EQ(log.Count(LogLevel::Error), 3);

    auto sent = InfoRequest();
    WebRequest::SendBlocking(*sent, 3);
    EXPECT_FALSE(sent->SetRequestHeader("X-Late", "1"));
}

// A TLS server whose certificate nobody vouches for: a request must refuse it.
TEST_F(Web, HttpsRefusesAnUntrustedCertificate) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    bool served = false;
    {
        httplib::SSLServer tls(cert, key);
        ASSERT_TRUE(tls.is_valid());
        tls.Get("/mobile/info", [&](const httplib::Request&, httplib::Response& res) {
            served = true;
            res.set_content("{}", "application/json");
        });
        int tlsPort = tls.bind_to_any_port("127.0.0.1");
        std::thread t([&] { tls.listen_after_bind(); });
        WaitUntilListening(tls);
        WebRequest request("GET", "https://127.0.0.1:" + std::to_string(tlsPort) + "/mobile/info");
        request.SetRequestHeader("Authorization", TOKEN);
        EXPECT_EQ(WebRequest::SendBlocking(request, 5), WebResult::ConnectionError);
        EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
        tls.stop();
        t.join();
    }
    EXPECT_FALSE(served);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(WebUrlForLog, DropsQueryFragmentAndUserInfo) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.org/mobile/configs/abc/1.0?request_id=1&device_id=2",
         "https://api.example.org/mobile/configs/abc/1.0"},
        {"https://user:pass@host:8443/p#frag", "https://host:8443/p"},
        {"http://host?x=1", "http://host"},
        {"http://127.0.0.1:80/a@b/c", "http://127.0.0.1:80/a@b/c"},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(WebDetail::UrlForLog(in), out) << in;
}

} // namespace
