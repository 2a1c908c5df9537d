// Dialog: base of every screen element. The dialog manager initialises it once and drives its
// Process while its object is active; Open and Close run the optional animation and a fixed
// order of events and overridable steps:
//   Open:  IsActive = true, activate → OnBeforeOpen, BeforeOpen → [animation] → OnOpened,
//          OpenOver, onOpen; onClose joins the pending close callbacks
//   Close: OnBeforeClose, BeforeClose → [animation] → OnClosed, CloseOver, closed
// The default CloseOver deactivates the object and runs the pending close callbacks.
// Close() (the close button, direct callers) also sets IsActive false and forgets the pending
// callbacks; Close(callback) leaves IsActive as it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <vector>

namespace Framework {

class Button;
class IDialogAnimation;

class Dialog : public Engine::Component {
public:
    // Finds the animation on this object and initialises it, subscribes Close() to the close
    // button, then OnInit.
    void Init();

    void Open();
    void Open(Engine::Action onOpen, Engine::Action onClose);
    void Close(Engine::Action closed);
    void Close();

    // Per-frame hook, called by the manager only while the object is active.
    virtual void Process(float delta) {}

    // True after every open; false only after Close().
    bool IsActive() const { return isActive; }
    IDialogAnimation* DialogAnimation() const { return dialogAnimation; }

    Engine::Event<> OnBeforeOpen;
    Engine::Event<> OnBeforeClose;
    Engine::Event<> OnOpened;
    Engine::Event<> OnClosed;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    virtual void OnInit() {}
    virtual void OnDestruct() {}
    virtual void BeforeOpen() {}
    virtual void OpenOver() {}
    virtual void BeforeClose() {}
    virtual void CloseOver();

    void OnDestroy() override;

    Engine::Ref<Button> closeButton; // optional: a click closes the dialog

private:
    void OpenCompleted(const Engine::Action& onOpen);
    void CloseCompleted(const Engine::Action& closed);

    IDialogAnimation* dialogAnimation = nullptr; // a component of this object
    std::vector<Engine::Action> onClose;
    Engine::EventHandle closeClickHandle = 0;
    bool isActive = false;
};

} // namespace Framework
