// Consent to personalised ads. The answer is kept for good in the preferences ("GDPRConsent":
// 1 given, anything else not given). While the configuration asks for consent and none was given,
// the ads start-up calls init() once a frame, which puts the consent popup on screen.
#pragma once

#include <string>

namespace Engine {
class PlayerPrefs;
}

namespace PallixSpace {

class GdprManager {
public:
    static constexpr const char* GDPR_CONSENT_KEY = "GDPRConsent";

    // Terms-of-use and privacy-policy pages (the build settings' termsOfUseUrl and privacyPolicyUrl).
    static std::string gdprTermOfUseLink();
    static std::string gdprPrivacyPolicyLink();

    // True exactly when the stored value is 1.
    static bool gdprConsent();
    // Stores 1 or 0 at once (the preference store writes through to disk).
    static void SetGdprConsent(bool value);

    // Makes sure the popup exists and shows it unless consent was given.
    static void init();

private:
    static Engine::PlayerPrefs* Prefs(); // the store of the publisher layer's world
};

} // namespace PallixSpace
