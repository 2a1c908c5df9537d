/*
 * Shows a level notice, fades it and releases it. Setup fixes the origin once and starts the
 * tween; LateUpdate then places the notice each frame from that origin and the current camera, and
 * the tween's completion calls Finish.
 */
#include "gameplay/TooLowLevelFloatingInfo.h"

#include "gameplay/Destructable.h"
#include "gameplay/FloatingHealthbar.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UiTweenUtil.h"

#include <algorithm>
#include <string>

namespace Framework {

void TooLowLevelFloatingInfo::Setup(int requiredLevel, Destructable* attachParent) {
    if (Engine::Text* text = infoText.Get()) text->SetText("You need level " + std::to_string(requiredLevel));
    Engine::Ref<TooLowLevelFloatingInfo> self(this);
    Engine::Ref<Destructable> parent(attachParent);
    Engine::Ref<Engine::CanvasGroup> group = canvasGroup;
    auto done = [self, parent] {
        if (self) self->Finish(parent.Get());
    };
    if (group) {
        // A fade left from an earlier use would otherwise go on lowering the alpha and could
        // finish the new notice early.
        Engine::KillTweens(group.Get());
        group->SetAlpha(1.0f);
        UiTweenUtil::FadeGroup(*group, 0.0f, FADE_TIME).SetDelay(SHOW_TIME).OnComplete(done);
    } else {
        // An empty tween serves as the timer when there is no group to fade.
        Engine::Tween::Value(0.0f, 1.0f, FADE_TIME, [](float) {}).SetDelay(SHOW_TIME).SetTarget(this).OnComplete(done);
    }
    origin = attachParent ? attachParent->FloatingInfoOrigin() : transform()->position();
    transform()->SetPosition(origin);
    FaceCamera(*transform());
    LateUpdate();
}

void TooLowLevelFloatingInfo::LateUpdate() {
    UIManager* ui = UIManager::Instance();
    auto* canvas = ui ? Engine::AsRect(ui->transform()) : nullptr;
    auto* rect = Engine::AsRect(transform());
    if (!canvas || !rect) return;
    // Zero means not read yet. The scale must be read before the first shrink, or each frame would
    // shrink it further.
    if (authoredScale.x == 0.0f) authoredScale = rect->localScale();
    Engine::Vector3 at = origin;
    Engine::Camera* camera = Engine::Camera::Main(*rect->world());
    float keep = 1.0f - std::clamp(towardsCamera, 0.0f, 0.9f);
    if (camera) {
        Engine::Vector3 eye = camera->transform()->position();
        // With towardsCamera 0.5 and an origin 10 units away, the notice stands 5 units from the
        // eye at half scale, so it looks the same size.
        at = eye + (origin - eye) * keep;
        rect->SetLocalScale(authoredScale * keep);
    }
    screenMargins.KeepWorldWidgetInside(*canvas, *rect, at);
}

void TooLowLevelFloatingInfo::Finish(Destructable* parent) {
    // The parent may already show a newer notice, which must not be cleared.
    if (parent && parent->tooLowLevelFloatingInfo.Get() == this) parent->tooLowLevelFloatingInfo = nullptr;
    gameObject()->SetActive(false);
}

void TooLowLevelFloatingInfo::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("infoText", infoText);
    f("canvasGroup", canvasGroup);
    screenMargins.Fields(f);
    f("towardsCamera", towardsCamera);
}

} // namespace Framework
