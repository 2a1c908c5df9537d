// Recording versions of the dialogs the scene controllers open: each is registered under the
// real dialog's name ("Framework.PauseDialog", ...), so the dialog manager hands it out for that
// dialog, and records its steps in DialogJournal() as "<Name>.open" / "<Name>.close". Those of
// dialogs that exist derive from them (so content with their fields loads); the rest stand in.
#pragma once

#include "camp/BuildingBehaviour.h"
#include "driving/CarTutorialDialog.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "hud/GameplayDialog.h"
#include "ui/Dialog.h"
#include "ui/FadeDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/PauseDialog.h"

#include <string>
#include <vector>

namespace AppTest {

std::vector<std::string>& DialogJournal();

// Counts and notes what the recording dialogs do.
struct DialogRecorder {
    static inline int processed = 0; // Process calls of every recording dialog
    static void Note(const Engine::Object& dialog, const char* what);
};

// A dialog of type Base that records its init, open and close steps and its Process calls.
template <class Base> class Recording : public Base, public DialogRecorder {
public:
    void Process(float delta) override {
        ++processed;
        Base::Process(delta);
    }

protected:
    void OnInit() override {
        Note(*this, "init");
        Base::OnInit();
    }
    void BeforeOpen() override {
        Note(*this, "open");
        Base::BeforeOpen();
    }
    void CloseOver() override {
        Note(*this, "close");
        Base::CloseOver();
    }
};

using RecordingDialog = Recording<Framework::Dialog>;

// The dialogs that exist are recorded as themselves; the others are plain stand-ins.
struct PauseDialog : Recording<Framework::PauseDialog> {};
struct GameplayDialog : Recording<Framework::GameplayDialog> {};
struct ObjectiveDialog : RecordingDialog {};
struct TutorialDialog : RecordingDialog {};
struct ActionCompletedNotificationDialog : Recording<Framework::ActionCompletedNotificationDialog> {};
struct FadeDialog : Recording<Framework::FadeDialog> {};
struct LoadingDialog : Recording<Framework::LoadingDialog> {};

// Switches the hint state of the scene's car tutorial (its setter is the tutorial's own).
struct CarTutorialAccess : Framework::CarTutorialDialog {
    static void SetShowing(Framework::CarTutorialDialog& d, bool on) {
        (d.*(&CarTutorialAccess::SetShowingTutorial))(on);
    }
};

// A building that records its Init.
struct RecordingBuilding : Framework::BuildingBehaviour {
    void Init() override { DialogJournal().push_back("Building.Init"); }
};

void RegisterDialogDoubles();

} // namespace AppTest
