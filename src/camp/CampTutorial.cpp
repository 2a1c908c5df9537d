/*
 * Decides each frame whether the camp may open its dialog, from the hints the tutorial dialog
 * reports and the saved tutorial state. Update writes the flag every time, so a value set
 * elsewhere lasts only until the next Update with a ready UI.
 */
#include "camp/CampTutorial.h"

#include "app/App.h"
#include "camp/CampBehaviour.h"
#include "platform/core/Fields.h"
#include "ui/Dialog.h"
#include "ui/UIManager.h"

namespace Framework {

void CampTutorial::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("campBehaviour", campBehaviour);
}

void CampTutorial::Awake() {
    if (!campBehaviour) campBehaviour = GetComponent<CampBehaviour>();
}

void CampTutorial::Update() {
    UIManager* ui = UIManager::Instance();
    CampBehaviour* camp = campBehaviour.Get();
    if (!ui || !ui->IsInitialized() || !camp) return;
    // A different manager triggers a new search. If none of its dialogs offers hints, the pointer
    // stays null and the camp may open.
    if (hintsFrom.Get() != ui) {
        hintsFrom = ui;
        hintsDialog = nullptr;
        for (Dialog* d : ui->Dialogs())
            if (dynamic_cast<ITutorialHints*>(d)) {
                hintsDialog = d;
                break;
            }
    }
    auto* hints = dynamic_cast<ITutorialHints*>(hintsDialog.Get());
    bool hintShowing = hints && (hints->WeaponUpgradeTutorialShowing() || hints->ClickObjectiveTutorialShowing());
    // While a hint shows, missing save data counts as an unfinished tutorial and keeps the dialog
    // shut.
    camp->SetCanBeOpened(hintShowing ? (App::gameSaveData && App::gameSaveData->tutorialCompleted) : true);
}

} // namespace Framework
