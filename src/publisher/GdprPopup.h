// The consent popup: the template "Prefabs/Publisher/GdprPopup", created once as the persistent
// "[GdprPopup]". It holds four windows: release or test (release when the localisation table has
// both link keys), each with an accept version (no consent yet) and a close version (consent
// already given). Its buttons are GdprPopupButtons.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/EventData.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace PallixSpace {

class GdprPopup : public Engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Publisher/GdprPopup";
    static constexpr const char* OBJECT_NAME = "[GdprPopup]";

    static inline Engine::Ref<GdprPopup> instance;

    Engine::Ref<Engine::GameObject> releaseWindowWithAccept;
    Engine::Ref<Engine::GameObject> releaseWindowWithClose;
    Engine::Ref<Engine::GameObject> testWindowWithAccept;
    Engine::Ref<Engine::GameObject> testWindowWithClose;
    std::vector<std::string> _urls{"gdpr_term_of_use_link", "gdpr_privacy_policy_link"};

    // The live popup, created from the template when there is none; null (logged) without one.
    static GdprPopup* getInstance();
    void ShowPopup();
    // The accept buttons: consent given (SDK and preferences); the popup goes away.
    void ClickAccept();
    // The close buttons of the windows shown after consent.
    void ClickClose();
    // The link buttons: the localised address of the key, or the build settings' page for the
    // two consent keys, or the key itself as an address.
    void OpenURL(const std::string& key);
    // The address OpenURL opens for `key`.
    std::string UrlFor(const std::string& key) const;

    void Fields(Engine::FieldVisitor& f) override;
};

// A button of the popup: "accept", "close" or "link" (with the link's key).
class GdprPopupButton : public Engine::Component, public Engine::IPointerClickHandler {
public:
    std::string action = "accept";
    std::string key;

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace PallixSpace
