// The desktop stand-in for the publisher's Java class "com.Pallix.PallixJava": the members the
// game's publisher layer calls, with the Java names, as a world module (one per world).
//
//   Init(appToken, gameId)          keeps both for the transport; the token is never logged
//   SendEvent(name, payload, fps)   appends {"name","payload","fps"} as one line to
//                                   <data>/analytics/events.jsonl (see AnalyticsOutbox.h), which
//                                   is uploaded when an analytics URL is configured
//   showRatePopup()                 shows the stand-in's rating card ("[RatePrompt]", RatePrompt.h)
//                                   and logs "rate_popup_show", then "rate_popup_rate" or
//                                   "rate_popup_later" as the player answers
//   initializeFB()                  logs that there is no social SDK on desktop
//   determineAdvertisingInfo()      the advertising identifier: a random GUID created once and
//                                   kept in <data>/advertising_id; CheckIdfa() is true while the
//                                   lookup runs, IDFA() holds the identifier afterwards
//
// Uploads start once Init gave the token; the module pumps the outbox at the end of every frame.
#pragma once

#include "platform/core/World.h"
#include "platform/sdk/AnalyticsOutbox.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

struct PallixJavaOptions {
    std::string analyticsUrl;        // empty: events are only kept in the local file
    std::string folder;              // empty: <data>/analytics
    AnalyticsOutbox::Options outbox; // batch, retry and time-out values (folder and URL are set from above)
};

// One line of the events file.
struct AnalyticsEventLine {
    // Stable across re-sends (it is stored with the event): the server drops an id it has seen,
    // so an event whose acknowledgement was lost counts once.
    std::string event_id;
    std::string name;
    std::string payload; // the payload JSON as the caller gave it
    std::string fps;
    void Fields(FieldVisitor& f);
};

class RatePrompt;

class PallixJava final : public WorldModule {
public:
    explicit PallixJava(World& world);
    ~PallixJava() override;

    static PallixJava& Of(World& world) { return world.Module<PallixJava>(); }

    // Desktop set-up, before the first event (later calls re-open the outbox).
    void Configure(PallixJavaOptions options);

    // ---- members of "com.Pallix.PallixJava"
    void Init(const std::string& appToken, const std::string& gameId);
    void SendEvent(std::string_view eventName, std::string_view payloadJson, std::string_view fps);
    void showRatePopup();
    void initializeFB();
    void determineAdvertisingInfo();
    bool CheckIdfa() const { return checkIdfa; }
    const std::string& IDFA() const { return idfa; }

    // ---- desktop facts (QA and tests)
    AnalyticsOutbox& outbox();
    int initCalls() const { return inits; }
    int ratePopupRequests() const { return ratePopups; }
    RatePrompt* ratePromptShown() const { return ratePrompt.get(); }
    int socialSdkInits() const { return socialInits; }
    const std::string& gameId() const { return game; }
    std::string advertisingIdPath() const;

    void OnPhase(FramePhase phase) override;

private:
    World& world;
    std::unique_ptr<RatePrompt> ratePrompt;
    PallixJavaOptions options;
    std::unique_ptr<AnalyticsOutbox> events;
    bool triedOpen = false;
    std::string game;
    bool initialised = false;
    bool checkIdfa = false;
    std::string idfa;
    AnalyticsEventLine sendLine; // reused by SendEvent
    std::string sendText;
    int inits = 0;
    int ratePopups = 0;
    int socialInits = 0;
};

} // namespace Engine
