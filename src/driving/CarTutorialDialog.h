// The driving level's steering hint. While it shows its hint (ShowingTutorial) it pauses the
// game itself, so the driving controller ignores those pause changes.
#pragma once

#include "ui/Dialog.h"

namespace Framework {

class CarTutorialDialog : public Dialog {
public:
    bool ShowingTutorial() const { return showingTutorial; }

protected:
    void SetShowingTutorial(bool value) { showingTutorial = value; }

private:
    bool showingTutorial = false;
};

} // namespace Framework
