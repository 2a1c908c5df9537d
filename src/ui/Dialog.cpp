/*
 * Runs a dialog's opening and closing in two halves: the first runs at once, the second from the
 * animation's completion callback, or directly when there is no animation. Init must precede the
 * first open, since it finds the animation and binds the close button. Derived dialogs hook into
 * the steps by overriding the empty virtual methods, while CloseOver does real work in the base.
 */
#include "ui/Dialog.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "ui/Button.h"
#include "ui/IDialogAnimation.h"

namespace Framework {

void Dialog::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("closeButton", closeButton);
}

void Dialog::Init() {
    dialogAnimation = GetComponent<IDialogAnimation>();
    if (dialogAnimation) dialogAnimation->Init();
    // A non-zero handle means already subscribed, so a repeated Init does not make one click close
    // the dialog twice.
    if (Button* button = closeButton.Get(); button && !closeClickHandle) {
        Engine::Ref<Dialog> self(this);
        closeClickHandle = button->OnClick.Add([self] {
            if (self) self->Close();
        });
    }
    OnInit();
}

void Dialog::Open() { Open(nullptr, nullptr); }

void Dialog::Open(Engine::Action onOpen, Engine::Action onCloseCallback) {
    isActive = true;
    gameObject()->SetActive(true);
    OnBeforeOpen.Raise();
    BeforeOpen();
    if (dialogAnimation) {
        Engine::Ref<Dialog> self(this);
        dialogAnimation->OpenAnimation([self, onOpen] {
            if (self) self->OpenCompleted(onOpen);
        });
    } else {
        OpenCompleted(onOpen);
    }
    if (onCloseCallback) onClose.push_back(std::move(onCloseCallback));
}

void Dialog::OpenCompleted(const Engine::Action& onOpen) {
    OnOpened.Raise();
    OpenOver();
    if (onOpen) onOpen();
}

void Dialog::Close(Engine::Action closed) {
    OnBeforeClose.Raise();
    BeforeClose();
    if (dialogAnimation) {
        Engine::Ref<Dialog> self(this);
        dialogAnimation->CloseAnimation([self, closed] {
            // If the dialog is destroyed before the animation ends, closed is not called either.
            if (self) self->CloseCompleted(closed);
        });
    } else {
        CloseCompleted(closed);
    }
}

void Dialog::Close() {
    isActive = false;
    Close(nullptr);
    onClose.clear();
}

void Dialog::CloseCompleted(const Engine::Action& closed) {
    OnClosed.Raise();
    // OnClosed listeners still find the object active, while closed runs after this step. An
    // override that skips the base version leaves the object active and the pending callbacks
    // unrun.
    CloseOver();
    if (closed) closed();
}

void Dialog::CloseOver() {
    gameObject()->SetActive(false);
    // The callbacks stay pending: a later default close runs them again.
    std::vector<Engine::Action> pending = onClose;
    // Looping over the copy lets a callback reopen this dialog, which may append to onClose,
    // without invalidating the iteration.
    for (auto& callback : pending)
        if (callback) callback();
}

void Dialog::OnDestroy() {
    // The subscription is removed here because the button's event may outlive this dialog.
    if (Button* button = closeButton.Get(); button && closeClickHandle) button->OnClick.Remove(closeClickHandle);
    closeClickHandle = 0;
}

} // namespace Framework
