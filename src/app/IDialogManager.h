// What a scene controller needs of its scene's dialog manager: the one-time set-up and the
// per-frame work of the dialogs. The scene's manager makes itself the current one when it
// wakes; the controller finds it here without knowing the dialog framework.
#pragma once

namespace Framework {

class IDialogManager {
public:
    virtual ~IDialogManager() = default;
    virtual void Init() = 0;
    virtual void Process(float delta) = 0;

    // The current scene's manager; null when there is none (or it was destroyed).
    static IDialogManager* Current();

protected:
    // `manager` must be a component (or another engine object): it is held by a weak reference.
    static void MakeCurrent(IDialogManager* manager);
};

} // namespace Framework
