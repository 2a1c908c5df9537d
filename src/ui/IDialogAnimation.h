// The open/close animation of a dialog (a component on the dialog's object).
#pragma once

#include "platform/core/Event.h"

namespace Framework {

class IDialogAnimation {
public:
    virtual ~IDialogAnimation() = default;
    virtual void Init() = 0;
    virtual void OpenAnimation(Engine::Action callback) = 0;
    virtual void CloseAnimation(Engine::Action callback) = 0;
};

} // namespace Framework
