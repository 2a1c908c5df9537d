// One HTTP request (GET or POST) and, once it has run, its result.
//
// Run it asynchronously through the world's WebRequestHost (its result arrives on the main
// thread, see WebRequestHost.h) or on the calling thread with SendBlocking. Only http and https
// are spoken; https always verifies the server's certificate. A GET follows redirects to https
// addresses only (at most 8), so a redirect never leads to plain http; a POST follows none (a
// redirected upload would turn into a GET or re-post its body elsewhere). An answer that stays
// a redirect is a ProtocolError. Answers are refused past a size limit (MAX_RESPONSE_BYTES
// unless set lower or higher) as a DataProcessingError, before they are buffered. Request headers are never logged (they carry bearer tokens): a failed
// request logs one warning with its method, its URL without query or user info, and the outcome
// (repeats of the same failure of the same URL are logged once, until a success).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// The largest answer a request takes unless it says otherwise.
inline constexpr std::size_t MAX_RESPONSE_BYTES = 8u * 1024u * 1024u;

enum class WebResult {
    InProgress,          // not sent or not finished yet
    Success,             // an answer with a status below 400
    ConnectionError,     // no answer: refused, unreachable, TLS failure, bad URL, aborted
    ProtocolError,       // an answer with status 300 or above; responseCode tells which
    DataProcessingError, // an answer that could not be received as a whole (bad encoding, ...)
    Timeout,             // the request's time-out passed first
};
const char* ToString(WebResult result);

using WebHeader = std::pair<std::string, std::string>;

class WebRequestHost;

class WebRequest {
public:
    WebRequest(std::string method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);

    // Replaces a header of the same name (case-insensitive). Refused with one log line naming
    // the header (never its value) when the name is not an HTTP token, the value holds CR, LF
    // or NUL, or the request was sent already.
    bool SetRequestHeader(std::string name, std::string value);
    // Seconds for the whole request, connection included; 0 means none.
    void SetTimeout(double seconds) { timeoutSeconds = seconds > 0 ? seconds : 0; }
    void SetMaxResponseBytes(std::size_t bytes) { maxResponseBytes = bytes; }

    const std::string& method() const { return requestMethod; }
    const std::string& url() const { return requestUrl; }
    double timeout() const { return timeoutSeconds; }

    bool isSent() const { return sent; }
    bool isDone() const { return done; }
    WebResult result() const { return outcome; }
    bool IsNetworkError() const; // ConnectionError, Timeout or DataProcessingError
    long responseCode() const { return code; } // 0 when no answer came
    const std::string& text() const { return body; } // the response body
    const std::string& error() const { return errorText; } // empty on Success
    // Headers of the final answer, names as the server sent them.
    const std::vector<WebHeader>& responseHeaders() const { return headersIn; }
    std::string GetResponseHeader(std::string_view name) const; // case-insensitive; "" when absent

    // Stops a request in flight; it then completes (through its host) as ConnectionError
    // "Request aborted", unless it had finished already.
    void Abort();

    // Runs the request on the calling thread and returns when it has finished, after at most
    // timeoutSeconds (0: the request's own time-out). A request runs once.
    static WebResult SendBlocking(WebRequest& request, double timeoutSeconds);

private:
    friend class WebRequestHost;
    friend struct WebRequestAccess;

    std::string requestMethod;
    std::string requestUrl;
    std::string requestBody;
    std::vector<WebHeader> headersOut;
    double timeoutSeconds = 0;
    std::size_t maxResponseBytes = MAX_RESPONSE_BYTES;

    bool sent = false;
    bool done = false;
    WebRequestHost* host = nullptr; // while in flight on a host
    WebResult outcome = WebResult::InProgress;
    long code = 0;
    std::string body;
    std::string errorText;
    std::vector<WebHeader> headersIn;
};

} // namespace Engine
