/*
 * Opens and closes the motorcycle's dialog by the player's distance, and picks which of its two
 * contents to show from the saved bike state. The content is chosen in BeforeOpen, not refreshed
 * by Process.
 */
#include "camp/FixMotorcycle.h"

#include "app/App.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "ui/UIManager.h"

namespace Framework {

void FixMotorcycleBuilding::Process() {
    UIManager* ui = UIManager::Instance();
    FloatingDialog* dialog = buildingActionDialog.Get();
    if (!ui || !ui->IsInitialized() || !dialog) return;
    bool near = PlayerInRange(interactDistance);
    if (near) {
        // An upgrade notification only holds back opening; a dialog that is already open stays
        // open.
        if (!dialog->IsActive() && !UpgradeNotificationActive()) {
            dialog->Open();
            AimDialog(*dialog);
        }
    } else if (dialog->IsActive()) {
        dialog->Close();
    }
}

void FixMotorcycleDialog::Fields(Engine::FieldVisitor& f) {
    FloatingDialog::Fields(f);
    f("fixMotorcycle", fixMotorcycle);
    f("moreContent", moreContent);
}

void FixMotorcycleDialog::BeforeOpen() {
    // Without save data the motorcycle counts as not fixed.
    bool done = App::gameSaveData && App::gameSaveData->bikeCompleted;
    if (fixMotorcycle) fixMotorcycle->SetActive(!done);
    if (moreContent) moreContent->SetActive(done);
}

} // namespace Framework
