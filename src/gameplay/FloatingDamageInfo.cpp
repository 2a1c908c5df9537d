/*
 * Shows one damage number. Setup writes the text, schedules the release, turns the widget to the
 * camera and places it above the bar; Animate then starts the tweens from that place. Because the
 * widget is recycled, both the timer and the tweens of an earlier show have to be kept from
 * touching the current one.
 */
#include "gameplay/FloatingDamageInfo.h"

#include "app/Async.h"
#include "gameplay/Destructable.h"
#include "gameplay/FloatingHealthbar.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UiTweenUtil.h"

#include <string>

namespace Framework {

namespace {
// Half the world height of a widget's rectangle at `scale` times its parents' scale; 0 without one.
float HalfWorldHeight(Engine::Transform* widget, float scale) {
    const Engine::RectTransform* rect = widget ? Engine::AsRect(widget) : nullptr;
    if (!rect) return 0.0f;
    // The widget's own scale is passed in, because the number is measured at its peak size and not
    // at its current one; only the parents' scale is read here.
    Engine::Transform* parent = widget->parent();
    float parentScale = parent ? parent->lossyScale().y : 1.0f;
    return rect->rect().height * 0.5f * scale * parentScale;
}
} // namespace

void FloatingDamageInfo::Setup(int amount, Destructable* hitObject) {
    if (Engine::Text* text = damageText.Get()) text->SetText(std::to_string(amount));
    // The delayed call compares this number with its own copy: if the widget was recycled within
    // 0.6 s, the older call finds a higher count and leaves it alone.
    unsigned show = ++shows;
    Engine::Ref<FloatingDamageInfo> self(this);
    Async::Delay(DURATION, [self, show] {
        if (self && self->shows == show) self->gameObject()->SetActive(false);
    });
    Engine::Transform& t = *transform();
    // Must come before the placement, which uses the widget's up and right axes.
    FaceCamera(t);
    Engine::Vector3 origin = hitObject ? hitObject->FloatingInfoOrigin() : t.position();
    FloatingHealthbar* bar = hitObject ? hitObject->floatingHealthbar.Get() : nullptr;
    Engine::Transform* barWidget = bar ? bar->transform() : nullptr;
    float barHalf = barWidget ? HalfWorldHeight(barWidget, barWidget->localScale().y) : 0.0f;
    // With a bar half height of 0.1, the gap of 0.08 and a number half height of 0.2, the centre
    // sits 0.38 above the origin.
    float lift = barHalf + gapAboveBar + HalfWorldHeight(&t, PEAK_SCALE);
    t.SetPosition(origin + t.up() * lift + t.right() * Engine::Random::Range(-SPREAD, SPREAD));
    Animate(DURATION);
}

void FloatingDamageInfo::Animate(float duration) {
    Engine::Transform& t = *transform();
    Engine::KillTweens(&t);
    Engine::Ref<Engine::CanvasGroup> group = canvasGroup;
    if (group) {
        Engine::KillTweens(group.Get());
        group->SetAlpha(1.0f);
    }
    t.SetLocalScale(Engine::Vector3(0.3f));
    float half = duration * 0.5f;
    // The target height is taken from the current position, so the widget must be placed before
    // Animate runs.
    Engine::Tween::MoveY(t, t.position().y + RISE, duration);
    Engine::Sequence sequence = Engine::Sequence::Create();
    sequence.Append(Engine::Tween::Scale(t, 1.2f, half));
    // Without a group an empty interval takes the place of the fade, so the shrink joined below
    // still runs in the second half.
    if (group)
        sequence.Append(UiTweenUtil::FadeGroup(*group, 0.0f, half));
    else
        sequence.AppendInterval(half);
    sequence.Join(Engine::Tween::Scale(t, 0.6f, half));
    sequence.SetTarget(&t);
}

void FloatingDamageInfo::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("damageText", damageText);
    f("canvasGroup", canvasGroup);
    f("gapAboveBar", gapAboveBar);
}

} // namespace Framework
