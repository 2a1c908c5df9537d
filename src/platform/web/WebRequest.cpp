/*
 * Builds an HTTP request, checks its headers, and can send it on the calling thread. A request is
 * filled in first and sent once: sending marks it sent, after which headers are refused and a
 * second blocking send is rejected. SendBlocking copies the settings into a transfer, performs it
 * and stores the result back, where the response getters read it.
 */
#include "platform/web/WebRequest.h"

#include "platform/core/Log.h"
#include "platform/web/WebRequestHost.h"
#include "platform/web/WebTransfer.h"
#include "platform/core/TextCompare.h"

#include <cctype>

namespace Engine {
namespace {

// Accepts letters, digits and the listed punctuation. An empty name, a space or a colon fails.
bool IsToken(std::string_view name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    return true;
}

} // namespace

const char* ToString(WebResult result) {
    switch (result) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
    case WebResult::Timeout: return "Timeout";
    }
    return "";
}

WebRequest::WebRequest(std::string method, std::string url) : requestMethod(std::move(method)), requestUrl(std::move(url)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_shared<WebRequest>("GET", std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_shared<WebRequest>("POST", std::move(url));
    r->requestBody = std::move(body);
    // An empty content type leaves the header unset.
    if (!contentType.empty()) r->SetRequestHeader("Content-Type", std::move(contentType));
    return r;
}

bool WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (sent) {
        Log::Error("WebRequest: header \"" + (IsToken(name) ? name : std::string("?")) + "\" set after the request was sent");
        return false;
    }
    // A line break in a value could end the header early and begin another. The explicit length 3
    // keeps the NUL in the search set, as a plain literal would stop before it.
    if (!IsToken(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        // The value may be a secret and the name junk: neither goes into the log as it stands.
        Log::Error(IsToken(name) ? "WebRequest: refused header \"" + name + "\": its value holds a line break or NUL"
                                 : std::string("WebRequest: refused a header whose name is not an HTTP token"));
        return false;
    }
    // Names match without regard to case, so setting "accept" after "Accept" replaces the value
    // and keeps the first spelling.
    for (auto& h : headersOut)
        if (EqualsIgnoreCase(h.first, name)) {
            h.second = std::move(value);
            return true;
        }
    headersOut.emplace_back(std::move(name), std::move(value));
    return true;
}

// ProtocolError is not counted here.
bool WebRequest::IsNetworkError() const {
    return outcome == WebResult::ConnectionError || outcome == WebResult::Timeout ||
           outcome == WebResult::DataProcessingError;
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    for (auto& h : headersIn)
        if (EqualsIgnoreCase(h.first, name)) return h.second;
    // A missing header and one with an empty value look the same to the caller.
    return {};
}

void WebRequest::Abort() {
    if (host && !done) host->Abort(*this);
}

WebResult WebRequest::SendBlocking(WebRequest& request, double timeoutSeconds) {
    if (request.sent) {
        Log::Error("WebRequest " + request.requestMethod + " " + WebDetail::UrlForLog(request.requestUrl) +
                   ": sent twice");
        // Returns the outcome the request has now, without sending anything.
        return request.outcome;
    }
    WebDetail::Spec spec = WebRequestAccess::SpecOf(request);
    // Zero or a negative timeout keeps the one from the request's own settings.
    if (timeoutSeconds > 0) spec.timeoutSeconds = timeoutSeconds;
    WebRequestAccess::MarkSent(request, nullptr);
    WebDetail::Transfer transfer(std::move(spec));
    WebRequestAccess::Finish(request, transfer.Perform());
    return request.outcome;
}

} // namespace Engine
