// Inside the web module: what a request hands to curl and what comes back, shared by the
// worker of WebRequestHost and by WebRequest::SendBlocking. Not for use outside web/.
#pragma once

#include "platform/web/WebRequest.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {
namespace WebDetail {

// A copy of the request, owned by the thread that runs it.
struct Spec {
    std::string method;
    std::string url;
    std::string body;
    std::vector<WebHeader> headers;
    double timeoutSeconds = 0;
    std::size_t maxResponseBytes = MAX_RESPONSE_BYTES;
};

struct Outcome {
    WebResult result = WebResult::ConnectionError;
    long responseCode = 0;
    std::string text;
    std::string error;
    std::vector<WebHeader> headers;
    bool aborted = false; // stopped on request: not worth a log line
};

Outcome Aborted();

// curl's one-time global set-up; every Transfer calls it, so does the host before its worker starts.
void GlobalInit();

// The URL as it may appear in a log: no query, no fragment, no user info.
std::string UrlForLog(std::string_view url);

// One transfer on a curl easy handle, set up from the spec.
class Transfer {
public:
    explicit Transfer(Spec spec);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void* handle() const { return easy; } // the CURL*; null when curl could not make one
    Outcome Finish(int curlCode);         // after the transfer ended with that CURLcode
    Outcome Perform();                    // runs it on this thread

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    Spec spec;
    void* easy = nullptr;
    void* headerList = nullptr;
    std::string body;
    std::vector<WebHeader> headers;
    std::string statusLine;
    bool tooLarge = false;
    char errorBuffer[256] = {};
};

} // namespace WebDetail

struct WebRequestAccess {
    static WebDetail::Spec SpecOf(const WebRequest& r);
    static void MarkSent(WebRequest& r, WebRequestHost* host);
    // Gives the request its result; failures other than an abort are logged.
    static void Finish(WebRequest& r, WebDetail::Outcome&& outcome);
};

} // namespace Engine
