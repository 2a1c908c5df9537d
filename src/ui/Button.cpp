/*
 * Turns pointer events into press, release and click through flags the handlers share. The down
 * handler sets heldDown, enter and exit keep mouseOverObject, and the up handler clicks when both
 * are set. OnImpressed and OnRelease are raised from the animation's completion callback, or at
 * once when there is no animation. Awake has to run first, since it finds the animation and the
 * scroll view that receives the drags.
 */
#include "ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ScrollRect.h"
#include "ui/IButtonAnimation.h"
#include "ui/Refusal.h"

namespace Framework {

void Button::Awake() {
    buttonAnimation = GetComponent<IButtonAnimation>();
    if (buttonAnimation) buttonAnimation->Init();
    scrollRectParent = nullptr;
    // Starts at the parent and stops at the first hit, so the nearest enclosing scroll view is
    // used.
    for (Engine::Transform* t = transform()->parent(); t && !scrollRectParent; t = t->parent())
        scrollRectParent = t->gameObject()->GetComponent<Engine::ScrollRect>();
}

void Button::SetInteractable(bool value) {
    interactable = value;
    if (buttonAnimation) buttonAnimation->SetInteractable(value);
}

void Button::ClickPerformed() {
    if (onClickEvent) onClickEvent();
    OnClick.Raise();
}

void Button::OnPointerDown(Engine::PointerEventData&) {
    refusedDown = !interactable;
    if (!interactable) return;
    heldDown = true;
    if (buttonAnimation) {
        Engine::Ref<Button> self(this);
        buttonAnimation->PressAnimation([self] {
            if (self) self->RaiseImpressed();
        });
    } else {
        RaiseImpressed();
    }
}

void Button::Release() {
    if (buttonAnimation) {
        Engine::Ref<Button> self(this);
        buttonAnimation->ReleaseAnimation([self] {
            if (self) self->RaiseRelease();
        });
    } else {
        RaiseRelease();
    }
}

void Button::OnPointerUp(Engine::PointerEventData&) {
    if (!interactable) {
        // A button disabled in mid-press arrives here with refusedDown false, so that tap ends
        // silently.
        if (refusedDown) {
            refusedDown = false;
            Refusal::Refuse(*this);
            OnRefused.Raise();
        }
        return;
    }
    Release();
    // Release only starts the animation, so OnClick can be raised before OnRelease.
    if (mouseOverObject && heldDown) ClickPerformed();
    heldDown = false;
}

void Button::OnPointerEnter(Engine::PointerEventData&) {
    if (!interactable) return;
    mouseOverObject = true;
}

void Button::OnPointerExit(Engine::PointerEventData&) {
    if (!interactable) return;
    if (buttonAnimation && heldDown) Release();
    mouseOverObject = false;
}

void Button::OnBeginDrag(Engine::PointerEventData& eventData) {
    refusedDown = false;
    if (Engine::ScrollRect* scroll = scrollRectParent.Get()) scroll->OnBeginDrag(eventData);
    // Counts as leaving the button: with mouseOverObject false, the pointer up after the drag does
    // not click unless the pointer enters again.
    OnPointerExit(eventData);
}

void Button::OnDrag(Engine::PointerEventData& eventData) {
    if (Engine::ScrollRect* scroll = scrollRectParent.Get()) scroll->OnDrag(eventData);
}

void Button::OnEndDrag(Engine::PointerEventData& eventData) {
    if (Engine::ScrollRect* scroll = scrollRectParent.Get()) scroll->OnEndDrag(eventData);
}

} // namespace Framework
