/*
 * Creates the consent popup on first demand, picks which of its windows is visible, and turns
 * button clicks into actions. A click travels from GdprPopupButton up to the popup in its parents,
 * which stores the answer through GdprManager, hides itself or opens a link. The stored answer
 * also decides between the accept and close windows the next time ShowPopup runs.
 */
#include "publisher/GdprPopup.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/AdMediationSdk.h"
#include "platform/sdk/UrlOpener.h"
#include "publisher/GdprManager.h"
#include "publisher/PallixLocalization.h"

namespace PallixSpace {

GdprPopup* GdprPopup::getInstance() {
    if (instance) return instance.Get();
    Engine::AssetDatabase* db = Engine::AssetDatabase::Main();
    if (!db || !db->Exists(TEMPLATE)) {
        // Logged once per missing template, not once a frame.
        static bool reported = false;
        if (!reported) Engine::Log::Error(std::string("GdprPopup: no template ") + TEMPLATE);
        reported = true;
        return nullptr;
    }
    GdprPopup* prefab = db->Load<GdprPopup>(TEMPLATE);
    GdprPopup* popup = prefab ? Engine::Instantiate(*prefab) : nullptr;
    if (!popup || !popup->world()) return nullptr;
    popup->gameObject()->SetName(OBJECT_NAME);
    popup->world()->scenes.DontDestroyOnLoad(popup->gameObject());
    instance = popup;
    return popup;
}

void GdprPopup::ShowPopup() {
    bool release = true;
    // One unlocalised key in _urls is enough to select the test pair. With both keys localised and
    // no consent stored, the choice is releaseWindowWithAccept.
    for (const std::string& key : _urls)
        if (PallixLocalization::NoLocalizationKey(key)) release = false;
    bool given = GdprManager::gdprConsent();
    Engine::GameObject* chosen = release ? (given ? releaseWindowWithClose.Get() : releaseWindowWithAccept.Get())
                                         : (given ? testWindowWithClose.Get() : testWindowWithAccept.Get());
    // Comparing each window with the chosen one also switches off whatever an earlier call left
    // on. If the chosen reference is null, the windows that exist are all hidden.
    for (Engine::GameObject* w : {releaseWindowWithAccept.Get(), releaseWindowWithClose.Get(),
                                  testWindowWithAccept.Get(), testWindowWithClose.Get()})
        if (w) w->SetActive(w == chosen);
    gameObject()->SetActive(true);
}

void GdprPopup::ClickAccept() {
    if (Engine::World* w = world()) Engine::AdMediationSdk::Of(*w).SetHasUserConsent(true);
    // The stored answer is what lets the waiting start-up routine in PallixAds leave its consent
    // loop.
    GdprManager::SetGdprConsent(true);
    gameObject()->SetActive(false);
    Engine::Object::Destroy(gameObject());
}

void GdprPopup::ClickClose() { gameObject()->SetActive(false); }

std::string GdprPopup::UrlFor(const std::string& key) const {
    // The table is asked first, so a localised address overrides the build settings' page for the
    // same key.
    if (!PallixLocalization::NoLocalizationKey(key)) return PallixLocalization::GetLocalizedText(key);
    if (key == "gdpr_term_of_use_link") return GdprManager::gdprTermOfUseLink();
    if (key == "gdpr_privacy_policy_link") return GdprManager::gdprPrivacyPolicyLink();
    return key;
}

// The address comes from the configuration or the settings: OpenUrl opens only http(s) ones.
void GdprPopup::OpenURL(const std::string& key) { Engine::OpenUrl(UrlFor(key)); }

void GdprPopup::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("releaseWindowWithAccept", releaseWindowWithAccept);
    f("releaseWindowWithClose", releaseWindowWithClose);
    f("testWindowWithAccept", testWindowWithAccept);
    f("testWindowWithClose", testWindowWithClose);
    f("_urls", _urls);
}

void GdprPopupButton::OnPointerClick(Engine::PointerEventData&) {
    // The popup is looked up at click time; a button with none among its parents does nothing.
    GdprPopup* popup = GetComponentInParent<GdprPopup>();
    if (!popup) return;
    if (action == "accept")
        popup->ClickAccept();
    else if (action == "close")
        popup->ClickClose();
    else if (action == "link")
        popup->OpenURL(key);
    else
        Engine::Log::Error("GdprPopupButton: unknown action \"" + action + "\"");
}

void GdprPopupButton::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("action", action);
    f("key", key);
}

} // namespace PallixSpace
