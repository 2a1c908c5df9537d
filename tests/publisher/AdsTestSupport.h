// Fixture of the ads manager, consent and attribution tests: the publisher fixture with the
// real ads manager and attribution bridge installed, the desktop SDKs in "complete at once" mode
// (or as a test sets them up) and a built-in configuration per test.
#pragma once

#include "PublisherTestSupport.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/content/ContentTypes.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SdkTypes.h"
#include "platform/ui/UiTypes.h"
#include "publisher/PallixAds.h"
#include "publisher/PallixServices.h"
#include "publisher/PublisherTypes.h"

namespace PublisherTest {

struct AdsFixture : PublisherFixture {
    std::vector<std::string> settingsErrors;

    AdsFixture() {
        PallixSpace::ResetPublisherServices();
        PallixSpace::InstallPublisherServices();
        Engine::AdSdkOptions o;
        o.completeAtOnce = true;
        UseAdSdk(o);
    }
    ~AdsFixture() override { PallixSpace::ResetPublisherServices(); }

    void UseAdSdk(const Engine::AdSdkOptions& o, const Engine::AttributionSdkOptions& a = {}) {
        PallixSpace::PallixBuildSettings s = PallixSpace::PallixSettings::Current();
        s.adSdk = o;
        s.attributionSdk = a;
        PallixSpace::PallixSettings::Install(s);
    }

    // A configuration document with the given ad_config members (and anything else).
    void Config(const std::string& adConfig, const std::string& extra = "") {
        WriteBuiltInConfig("{\"ad_internals\": {\"banner_id\": \"banner-unit\", \"interstitial_id\": \"int-unit\", "
                           "\"rewarded_id\": \"rew-unit\"}, \"ad_config\": {" +
                           adConfig + "}" + (extra.empty() ? "" : ", " + extra) + "}");
    }

    void Restart() {
        PallixSpace::ResetPublisherServices();
        PublisherFixture::Restart();
    }

    Engine::AdMediationSdk& Sdk() { return Engine::AdMediationSdk::Of(*world); }
    float GameTime() const { return world->time.time; }

    // Steps 0.1 s frames until `done`, at most `seconds` of game time; false when it never held.
    template <class P> bool RunFor(float seconds, P done) {
        for (int i = 0; i < static_cast<int>(seconds * 10) + 1; ++i) {
            if (done()) return true;
            Frames(1, 0.1);
        }
        return done();
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 10 + 0.5f), 0.1); }
};

} // namespace PublisherTest
