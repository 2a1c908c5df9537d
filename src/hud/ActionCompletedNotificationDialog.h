// Banners announcing completed building actions, shown one at a time in arrival order: each
// stays for the length of the open animation clip (scaled time), then the next one shows.
#pragma once

#include "platform/core/Math.h"
#include "ui/Dialog.h"

#include <deque>
#include <string>

namespace Engine {
class Animation;
class CanvasGroup;
class Image;
class Sprite;
class Text;
} // namespace Engine

namespace Framework {

struct Notification {
    Engine::Ref<Engine::Sprite> spriteInfo;
    std::string titleInfo;
    std::string bodyInfo;
};

class ActionCompletedNotificationDialog : public Dialog {
public:
    void EnqueueNotification(Notification notification);
    // Fades the banner out over 0.5 s (for the banner's animation content).
    void HideNotification();

    bool IsShowingNotification() const { return isShowingNotification; }
    std::size_t QueuedCount() const { return notificationQueue.size(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowNext();

    Engine::Ref<Engine::Image> iconImage;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> bodytext;
    Engine::Ref<Engine::Animation> openAnimation;
    std::deque<Notification> notificationQueue;
    bool isShowingNotification = false;
    float showingUntil = 0.0f; // game time at which the current banner's clip ends
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
};

} // namespace Framework
