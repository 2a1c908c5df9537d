// Stand-ins for the dialogs of other subsystems that the scene controllers open by name: each
// is registered under the real dialog's name ("Framework.PauseDialog", ...) and records its
// open and close steps in DialogJournal() as "<Name>.open" / "<Name>.close".
#pragma once

#include "camp/BuildingBehaviour.h"
#include "driving/CarTutorialDialog.h"
#include "ui/Dialog.h"

#include <string>
#include <vector>

namespace AppTest {

std::vector<std::string>& DialogJournal();

class RecordingDialog : public Framework::Dialog {
public:
    void Process(float) override { ++processed; }
    static inline int processed = 0; // Process calls of every recording dialog

protected:
    void OnInit() override { Note("init"); }
    void BeforeOpen() override { Note("open"); }
    void CloseOver() override {
        Note("close");
        Framework::Dialog::CloseOver();
    }
    void Note(const char* what);
};

struct PauseDialog : RecordingDialog {};
struct GameplayDialog : RecordingDialog {};
struct ObjectiveDialog : RecordingDialog {};
struct TutorialDialog : RecordingDialog {};
struct ActionCompletedNotificationDialog : RecordingDialog {};
struct FadeDialog : RecordingDialog {};
struct LoadingDialog : RecordingDialog {};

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
