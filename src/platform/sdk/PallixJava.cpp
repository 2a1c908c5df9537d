/*
 * Serves the bridge calls on desktop, turning game and rating events into lines of an outbox. The
 * outbox is built by the first call that needs it, from the options of that moment, so the order
 * is Configure, Init, then events. SendEvent only appends; uploading happens separately in
 * OnPhase. The advertising identifier has its own file and does not touch the outbox.
 */
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/RatePrompt.h"

#include "platform/content/Json.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/content/Guid.h"
#include "platform/web/WebRequestHost.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine {

// These names become the JSON keys of a line. The payload is a string field, so its JSON is stored
// as quoted text, not as a nested object.
void AnalyticsEventLine::Fields(FieldVisitor& f) {
    f("event_id", event_id);
    f("name", name);
    f("payload", payload);
    f("fps", fps);
}

PallixJava::PallixJava(World& w) : world(w) {}
PallixJava::~PallixJava() = default;

void PallixJava::Configure(PallixJavaOptions o) {
    options = std::move(o);
    // The next outbox() call builds a new one from these options. The bearer token goes with the
    // old one, so Init has to follow.
    events.reset();
    triedOpen = false;
}

AnalyticsOutbox& PallixJava::outbox() {
    if (!events) {
        AnalyticsOutbox::Options o = options.outbox;
        std::string data = world.application.persistentDataPath.empty() ? "." : world.application.persistentDataPath;
        o.folder = options.folder.empty() ? data + "/analytics" : options.folder;
        o.uploadUrl = options.analyticsUrl;
        events = std::make_unique<AnalyticsOutbox>(std::move(o));
    }
    if (!triedOpen) {
        // Set whatever Open achieves, so opening is tried once per outbox and not again on each
        // event.
        triedOpen = true;
        events->Open();
    }
    return *events;
}

void PallixJava::Init(const std::string& appToken, const std::string& gameId) {
    ++inits;
    game = gameId;
    initialised = true;
    outbox().SetBearerToken(appToken);
    Log::Info("PallixJava.Init: game id " + gameId +
              (options.analyticsUrl.empty() ? "; events stay in " : "; events queue in ") + outbox().eventsPath());
}

void PallixJava::SendEvent(std::string_view eventName, std::string_view payloadJson, std::string_view fps) {
    // The line and its text are kept between events, so an event allocates nothing once they
    // have grown to the size of the events sent.
    NewGuid(sendLine.event_id);
    sendLine.name.assign(eventName);
    sendLine.payload.assign(payloadJson);
    sendLine.fps.assign(fps);
    Json::ToText(sendLine, -1, sendText);
    outbox().Append(sendText);
}

void PallixJava::showRatePopup() {
    ++ratePopups;
    // No store on desktop: the stand-in's own card asks, and its answers reach the analytics log.
    Log::Info("PallixJava.showRatePopup: the rating prompt opens (the desktop stand-in of the store's)");
    SendEvent("rate_popup_show", "{}", "");
    // Kept after the answer, so later requests reuse the same card.
    if (!ratePrompt) ratePrompt = std::make_unique<RatePrompt>(world);
    ratePrompt->Show([this](const std::string& answer) {
        Log::Info("PallixJava.showRatePopup: answered " + answer);
        // Any answer other than "rate" counts as later.
        SendEvent(answer == "rate" ? "rate_popup_rate" : "rate_popup_later", "{}", "");
    });
}

void PallixJava::initializeFB() {
    ++socialInits;
    Log::Info("PallixJava.initializeFB: no social SDK on desktop");
}

std::string PallixJava::advertisingIdPath() const {
    std::string data = world.application.persistentDataPath.empty() ? "." : world.application.persistentDataPath;
    return data + "/advertising_id";
}

// The lookup is local on desktop, so it ends within the call; callers still poll CheckIdfa.
void PallixJava::determineAdvertisingInfo() {
    checkIdfa = true;
    std::string path = advertisingIdPath();
    std::string stored, why;
    TextFileStatus read = ReadTextFile(path, stored, &why, 4096);
    // The file is written with a line end, which must go before the form check.
    stored = stored.substr(0, stored.find_first_of("\r\n"));
    if (read == TextFileStatus::Failed) {
        // The identifier may well be in there: this run uses a new one and leaves the file be.
        idfa = NewGuid();
        Log::Error("PallixJava: can't read " + path + " (" + why +
                   "); this run uses a new advertising identifier and leaves the file as it is");
    } else if (IsGuidForm(stored)) {
        idfa = stored;
    } else {
        // Empty text gets a new identifier silently; other text is reported before it is replaced.
        if (!stored.empty()) Log::Warning("PallixJava: " + path + " does not hold an identifier; making a new one");
        idfa = NewGuid();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        // After a failed write the new identifier still serves this run, but the next run will not
        // find it.
        if (!WriteFileAtomically(path, idfa + "\n", &error))
            Log::Error("PallixJava: can't keep the advertising identifier: " + error);
    }
    checkIdfa = false;
}

void PallixJava::OnPhase(FramePhase phase) {
    // Tests `events` directly, since calling outbox() here would create one just by running a
    // frame.
    if (phase != FramePhase::FrameDone || !initialised || options.analyticsUrl.empty() || !events) return;
    // An upload under way still needs pumping, so the byte counts decide only when none is
    // running.
    if (!events->uploading() && events->deliveredBytes() >= events->fileBytes()) return; // nothing to send
    events->Pump(world.RealtimeClock().Seconds(), world.Module<WebRequestHost>());
}

} // namespace Engine
