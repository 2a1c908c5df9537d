/*
 * Asks the publisher's server for its clock, with building the request, sending it and reading the
 * answer kept apart. GetServerTime runs all three and blocks; other callers can send the request
 * from MakeRequest themselves and pass it to ReadAnswer once it has finished.
 */
#include "publisher/PallixServerManager.h"

#include "platform/content/Json.h"
#include "platform/core/Fields.h"
#include "platform/web/WebRequest.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixSettings.h"

namespace PallixSpace {

void PallixServerManager::PallixServerTime::Fields(Engine::FieldVisitor& f) { f("ts_int", ts_int); }

std::shared_ptr<Engine::WebRequest> PallixServerManager::MakeRequest() {
    const std::string& server = PallixSettings::Current().serverUrl;
    if (server.empty()) return nullptr;
    auto request = Engine::WebRequest::Get(server + "/mobile/info");
    request->SetRequestHeader("Authorization", "Bearer " + PallixManager::appToken);
    request->SetTimeout(requestTimeoutSeconds);
    return request;
}

int PallixServerManager::ReadAnswer(const Engine::WebRequest& r) {
    if (r.IsNetworkError() || r.result() != Engine::WebResult::Success || r.responseCode() != 200) return -1;
    PallixServerTime time;
    // An answer of {} parses, but leaves ts_int at its initial -1, so a missing member also counts
    // as failure.
    if (!Engine::Json::FromText(r.text(), time)) return -1;
    return time.ts_int;
}

int PallixServerManager::GetServerTime() {
    auto request = MakeRequest();
    if (!request) return -1;
    // The outcome is kept in the request itself, where ReadAnswer looks for it.
    Engine::WebRequest::SendBlocking(*request, requestTimeoutSeconds);
    return ReadAnswer(*request);
}

} // namespace PallixSpace
