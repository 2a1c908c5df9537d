/*
 * Reads and writes the consent answer in the preference store of the publisher layer's world, and
 * raises the popup while the answer is missing. Without a world, a read counts as not given and a
 * write is dropped.
 */
#include "publisher/GdprManager.h"

#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "publisher/GdprPopup.h"
#include "publisher/PallixAds.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixSettings.h"

namespace PallixSpace {

std::string GdprManager::gdprTermOfUseLink() { return PallixSettings::Current().termsOfUseUrl; }
std::string GdprManager::gdprPrivacyPolicyLink() { return PallixSettings::Current().privacyPolicyUrl; }

Engine::PlayerPrefs* GdprManager::Prefs() {
    // The ads object's world comes first; the manager's is used when there is no ads object or it
    // has no world.
    Engine::World* w = PallixAds::adsInstance ? PallixAds::adsInstance->world() : nullptr;
    if (!w && PallixManager::instance) w = PallixManager::instance->world();
    return w ? &w->Module<Engine::PlayerPrefs>() : nullptr;
}

bool GdprManager::gdprConsent() {
    Engine::PlayerPrefs* prefs = Prefs();
    return prefs && prefs->GetInt(GDPR_CONSENT_KEY, 0) == 1;
}

void GdprManager::SetGdprConsent(bool value) {
    if (Engine::PlayerPrefs* prefs = Prefs()) {
        prefs->SetInt(GDPR_CONSENT_KEY, value ? 1 : 0);
        prefs->Save();
    }
}

void GdprManager::init() {
    GdprPopup* popup = GdprPopup::getInstance();
    if (popup && !gdprConsent()) popup->ShowPopup();
}

} // namespace PallixSpace
