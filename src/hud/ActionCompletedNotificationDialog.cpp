/*
 * Queues banners and shows them one after another from Update. EnqueueNotification just stores the
 * data; Update ends the current banner by the clock and calls ShowNext, which restarts the
 * animation and fills in the icon and texts. HideNotification fades the picture but leaves the
 * queue and the timing alone.
 */
#include "hud/ActionCompletedNotificationDialog.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UiSounds.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

namespace {
constexpr float HIDE_DURATION = 0.5f; // seconds
}

void ActionCompletedNotificationDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("iconImage", iconImage);
    f.Required("titleText", titleText);
    f.Required("bodytext", bodytext);
    f.Required("openAnimation", openAnimation);
}

void ActionCompletedNotificationDialog::Awake() { canvasGroup = GetComponentInChildren<Engine::CanvasGroup>(true); }

void ActionCompletedNotificationDialog::EnqueueNotification(Notification notification) {
    notificationQueue.push_back(std::move(notification));
}

void ActionCompletedNotificationDialog::Update() {
    float now = world() ? world()->time.time : 0.0f;
    // Both tests run in the same frame, so a waiting banner follows the finished one without a
    // gap.
    if (isShowingNotification && now >= showingUntil) isShowingNotification = false;
    if (!isShowingNotification && !notificationQueue.empty()) ShowNext();
}

// The queue must not be empty, as front() is taken unchecked; Update tests that first.
void ActionCompletedNotificationDialog::ShowNext() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) {
        // A fade-out still running would pull the new banner back toward 0, so tweens end before
        // alpha is set to 1.
        Engine::KillTweens(group, true);
        group->SetAlpha(1.0f);
    }
    float length = 0.0f;
    if (Engine::Animation* animation = openAnimation.Get()) {
        animation->Play();
        if (animation->clip) length = animation->clip->Length();
    }
    UiSounds::PlayUpgradeCompleted();
    isShowingNotification = true;
    // A 3 s clip started at time 10 holds the banner until 13. Without a clip the length is 0 and
    // the next Update may already replace it.
    showingUntil = (world() ? world()->time.time : 0.0f) + length;

    Notification next = std::move(notificationQueue.front());
    notificationQueue.pop_front();
    if (Engine::Image* icon = iconImage.Get()) icon->SetSprite(next.spriteInfo.Get());
    if (Engine::Text* title = titleText.Get()) title->SetText(next.titleInfo);
    if (Engine::Text* body = bodytext.Get()) body->SetText(next.bodyInfo);
}

void ActionCompletedNotificationDialog::HideNotification() {
    Engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    UiTweenUtil::FadeGroup(*group, 0.0f, HIDE_DURATION);
}

} // namespace Framework
