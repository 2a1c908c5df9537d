// Button: press-and-release control on the UI event system. A click needs the pointer to go
// down on the button and up while it is still over it; moving off, or dragging (which a
// button inside a scroll view hands on to the scroll view), cancels it. While not interactable
// the pointer down/up/enter/exit handlers do nothing but note a tap, which is refused (a shake,
// the refusal sound, then OnRefused, whose listeners say why); drags are always passed on.
//
// Events: OnImpressed when the press (animation) is done, OnRelease when the release
// (animation) is done, OnClick after onClickEvent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventData.h"

namespace Engine {
class ScrollRect;
}

namespace Framework {

class IButtonAnimation;

class Button : public Engine::Component,
               public Engine::IPointerDownHandler,
               public Engine::IPointerUpHandler,
               public Engine::IPointerEnterHandler,
               public Engine::IPointerExitHandler,
               public Engine::IBeginDragHandler,
               public Engine::IDragHandler,
               public Engine::IEndDragHandler {
public:
    bool Interactable() const { return interactable; }
    bool HeldDown() const { return heldDown; }
    bool MouseOverObject() const { return mouseOverObject; }

    // Runs before OnClick; set by code (content binds clicks through the dialogs' fields).
    Engine::Action onClickEvent;

    Engine::Event<> OnImpressed;
    Engine::Event<> OnRelease;
    Engine::Event<> OnClick;
    Engine::Event<> OnRefused; // a tap on the button while it is not interactable

    void ForceClick() { ClickPerformed(); }
    void SetInteractable(bool value);
    IButtonAnimation* ButtonAnimation() const { return buttonAnimation; }

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    virtual void ClickPerformed();
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;

protected:
    // Finds the animation (and initialises it) and the enclosing scroll view.
    void Awake() override;

private:
    void RaiseImpressed() { OnImpressed.Raise(); }
    void RaiseRelease() { OnRelease.Raise(); }
    void Release();

    IButtonAnimation* buttonAnimation = nullptr; // a component of this object
    Engine::Ref<Engine::ScrollRect> scrollRectParent;
    bool interactable = true;
    bool heldDown = false;
    bool mouseOverObject = false;
    bool refusedDown = false; // the pointer went down while not interactable
};

} // namespace Framework
