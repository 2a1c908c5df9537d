// Sections: curl set-up · result mapping · log-safe URL
#include "platform/web/WebTransfer.h"

#include "platform/core/Log.h"
#include "platform/core/TextCompare.h"

#include <curl/curl.h>

#include <cctype>
#include <map>
#include <mutex>

static_assert(CURL_ERROR_SIZE <= 256, "error buffer too small");

namespace Engine {
namespace WebDetail {
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// ---- curl set-up -----------------------------------------------------------------------------
Transfer::Transfer(Spec s) : spec(std::move(s)) {
    GlobalInit();
    CURL* c = curl_easy_init();
    easy = c;
    if (!c) return;
    curl_easy_setopt(c, CURLOPT_URL, spec.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may not lead from https to plain http, nor turn an upload into something else.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, spec.method == "GET" ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 8L);
    // Refused early when the length is announced; OnBody stops the rest.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(spec.maxResponseBytes));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    if (spec.timeoutSeconds > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(spec.timeoutSeconds * 1000.0 + 0.5));
    if (spec.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, spec.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.body.size()));
    } else if (spec.method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
    }
    curl_slist* list = nullptr;
    bool hasExpect = false;
    for (auto& [name, value] : spec.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
        hasExpect = hasExpect || EqualsIgnoreCase(name, "Expect");
    }
    // No 100-continue round trip for small bodies.
    if (!hasExpect && spec.method == "POST") list = curl_slist_append(list, "Expect:");
    headerList = list;
    if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
}

Transfer::~Transfer() {
    if (easy) curl_easy_cleanup(static_cast<CURL*>(easy));
    if (headerList) curl_slist_free_all(static_cast<curl_slist*>(headerList));
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    if (size * count > t->spec.maxResponseBytes - t->body.size()) {
        t->tooLarge = true;
        return 0; // ends the transfer: CURLE_WRITE_ERROR
    }
    t->body.append(data, size * count);
    return size * count;
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer (after a redirect or a 100 Continue): only the last one counts.
        t->headers.clear();
        t->statusLine = std::string(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        t->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

// ---- result mapping --------------------------------------------------------------------------
Outcome Transfer::Finish(int curlCode) {
    Outcome o;
    auto rc = static_cast<CURLcode>(curlCode);
    if (easy) curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &o.responseCode);
    o.text = std::move(body);
    o.headers = std::move(headers);
    if (!easy) {
        o.result = WebResult::ConnectionError;
        o.error = "could not create a transfer";
        return o;
    }
    switch (rc) {
    case CURLE_OK:
        // An answer still redirecting was not followed (a POST, or a way out of https).
        o.result = o.responseCode >= 300 ? WebResult::ProtocolError : WebResult::Success;
        if (o.result == WebResult::ProtocolError)
            o.error = statusLine.empty() ? "HTTP " + std::to_string(o.responseCode) : statusLine;
        return o;
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (o.responseCode >= 300 && o.responseCode < 400) {
            // The answer itself came: a redirect that would have left https.
            o.result = WebResult::ProtocolError;
            o.error = "a redirect away from https was not followed";
            return o;
        }
        o.result = WebResult::ConnectionError;
        break;
    case CURLE_OPERATION_TIMEDOUT: o.result = WebResult::Timeout; break;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WRITE_ERROR: o.result = WebResult::DataProcessingError; break;
    default: o.result = WebResult::ConnectionError; break;
    }
    if (tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        o.text.clear();
        o.error = "the answer is larger than " + std::to_string(spec.maxResponseBytes) + " bytes";
        return o;
    }
    o.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
    return o;
}

Outcome Transfer::Perform() {
    if (!easy) return Finish(CURLE_FAILED_INIT);
    return Finish(curl_easy_perform(static_cast<CURL*>(easy)));
}

Outcome Aborted() {
    Outcome o;
    o.result = WebResult::ConnectionError;
    o.error = "Request aborted";
    o.aborted = true;
    return o;
}

// ---- log-safe URL ----------------------------------------------------------------------------
std::string UrlForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    auto scheme = url.find("://");
    size_t authority = scheme == std::string_view::npos ? 0 : scheme + 3;
    size_t authorityEnd = url.find('/', authority);
    std::string_view host = url.substr(authority, authorityEnd == std::string_view::npos ? url.npos : authorityEnd - authority);
    auto at = host.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, authority)) + std::string(url.substr(authority + at + 1));
}

} // namespace WebDetail

WebDetail::Spec WebRequestAccess::SpecOf(const WebRequest& r) {
    return WebDetail::Spec{r.requestMethod, r.requestUrl, r.requestBody, r.headersOut, r.timeoutSeconds,
                           r.maxResponseBytes};
}

void WebRequestAccess::MarkSent(WebRequest& r, WebRequestHost* host) {
    r.sent = true;
    r.host = host;
}

// A poll of an unreachable server (the offline tracker asks every second) would repeat the
// same line for hours: a failure is logged when it differs from the last outcome of the same
// method and URL, and a success makes the next failure worth a line again.
static bool WorthLogging(const std::string& where, WebResult result, long code) {
    static std::mutex mutex;
    static std::map<std::string, std::pair<WebResult, long>> lastFailure;
    std::lock_guard lock(mutex);
    if (result == WebResult::Success) {
        lastFailure.erase(where);
        return false;
    }
    auto [it, added] = lastFailure.try_emplace(where, result, code);
    if (!added && it->second == std::make_pair(result, code)) return false;
    it->second = {result, code};
    return true;
}

void WebRequestAccess::Finish(WebRequest& r, WebDetail::Outcome&& o) {
    std::string where = r.requestMethod + " " + WebDetail::UrlForLog(r.requestUrl);
    if (!o.aborted && WorthLogging(where, o.result, o.responseCode)) {
        std::string line = "WebRequest " + where + ": " + ToString(o.result);
        if (o.result == WebResult::ProtocolError) line += " " + std::to_string(o.responseCode);
        else if (!o.error.empty()) line += " (" + o.error + ")";
        Log::Warning(line);
    }
    r.outcome = o.result;
    r.code = o.responseCode;
    r.body = std::move(o.text);
    r.errorText = std::move(o.error);
    r.headersIn = std::move(o.headers);
    r.host = nullptr;
    r.done = true;
}

} // namespace Engine
