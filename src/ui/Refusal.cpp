/*
 * Gives feedback for an action that is turned down. Refuse plays the sound, restarts the shake
 * and, for a non-empty reason, calls ShowReason; Explain goes straight to ShowReason. That builds
 * a temporary plate with a label under the enclosing canvas, and its tweens lift, fade and finally
 * destroy it, so callers own nothing.
 */
#include "ui/Refusal.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include "ui/UiSounds.h"
#include "ui/UiTweenUtil.h"

namespace Framework::Refusal {

namespace {

const Engine::Color REASON_PLATE{0.17f, 0.11f, 0.06f, 0.85f};
const Engine::Color REASON_COLOUR{1.0f, 0.82f, 0.25f, 1.0f};

void ShowReason(Engine::RectTransform& control, const std::string& reason) {
    Engine::RectTransform* canvas = UiTweenUtil::EnclosingCanvasRect(control);
    if (!canvas) return;
    Engine::GameObject* go = Engine::CreateUiChild(canvas, "Refusal");
    auto* rect = Engine::AsRect(go->transform);
    auto* group = go->AddComponent<Engine::CanvasGroup>();
    // The note lies over other controls, so it must not catch the presses meant for what is
    // beneath it.
    group->blocksRaycasts = false;
    // Dark plate, yellow words: the colours of the other refusal, "You need level N".
    auto* plate = go->AddComponent<Engine::Image>();
    plate->color = REASON_PLATE;
    plate->raycastTarget = false;
    Engine::GameObject* label = Engine::CreateUiChild(go->transform, "Reason");
    auto* labelRect = Engine::AsRect(label->transform);
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Engine::Text>();
    text->color = REASON_COLOUR;
    text->SetText(reason);
    text->fontSize = REASON_FONT_SIZE;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    text->outline = true;
    text->outlineWidth = 3.0f;
    text->raycastTarget = false;
    // Measured after the text and font size are set, since the width depends on both; the 32
    // leaves 16 units of plate on each side.
    rect->SetSizeDelta({text->preferredWidth() + 32, 48});
    // Over the control, in the canvas's own units, kept inside the screen's width.
    Engine::Vector3 corners[4];
    control.GetWorldCorners(corners);
    Engine::Vector3 top = (corners[1] + corners[2]) * 0.5f;
    rect->SetPosition(top);
    Engine::Vector2 at = rect->anchoredPosition() + Engine::Vector2{0, 30};
    // How far the plate may go from the canvas's middle with 8 units to spare: a canvas 1080 wide
    // and a plate of 400 give 332. A plate too wide for that is not clamped.
    float half = (canvas->rect().width - rect->sizeDelta().x) * 0.5f - 8;
    if (half > 0) at.x = std::clamp(at.x, -half, half);
    rect->SetAnchoredPosition(at);
    Engine::Transform& t = *go->transform;
    // MoveY works in world units, so the 40 canvas units are multiplied by the scale.
    Engine::Tween::MoveY(t, t.position().y + 40 * t.lossyScale().y, REASON_TIME).SetUpdate(true).SetTarget(&t);
    Engine::Ref<Engine::GameObject> self(go);
    // The fade waits 1.1 seconds and takes 0.3, ending together with the rise at 1.4; the object
    // is destroyed after that.
    UiTweenUtil::FadeGroup(*group, 0.0f, 0.3f)
        .SetDelay(REASON_TIME - 0.3f)
        .SetUpdate(true)
        .OnComplete([self] {
            if (self) Engine::Object::Destroy(self.Get());
        });
}

} // namespace

void Refuse(Engine::Component& control, const std::string& reason) {
    UiSounds::PlayCantClick();
    auto* rect = Engine::AsRect(control.transform());
    if (!rect) return;
    // A shake started on a shaking control first puts it back where it belongs.
    Engine::KillTweens(rect, true);
    Engine::Tween::PunchPosition(*rect, {SHAKE_DISTANCE, 0, 0}, SHAKE_TIME, 10, 1.0f).SetUpdate(true).SetTarget(rect);
    if (!reason.empty()) ShowReason(*rect, reason);
}

void Explain(Engine::Component& control, const std::string& reason) {
    if (auto* rect = Engine::AsRect(control.transform()); rect && !reason.empty()) ShowReason(*rect, reason);
}

} // namespace Framework::Refusal
