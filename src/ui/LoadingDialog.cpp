/*
 * Passes the scene change's progress to the loading bar on each update, starting from an empty
 * bar.
 */
#include "ui/LoadingDialog.h"

#include "app/AppBase.h"
#include "app/Scene.h"
#include "app/SceneChangeService.h"
#include "platform/core/Fields.h"
#include "ui/ProgressBar.h"

namespace Framework {

void LoadingDialog::Construct(Infrastructure::Services::ISceneChangeService* service) { sceneChangeService = service; }

void LoadingDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("progressBar", progressBar);
}

void LoadingDialog::OnInit() {
    if (ProgressBar* bar = progressBar.Get()) bar->SetDirectValue(0.0f);
}

void LoadingDialog::Update() {
    if (!AppBase::scene || !sceneChangeService) return;
    float progress = sceneChangeService->NormalizedProgress();
    // A progress of 0 is not passed on, so the bar keeps its last value until the change reports
    // something above zero.
    if (progress > 0.0f)
        if (ProgressBar* bar = progressBar.Get()) bar->SetValue(progress);
}

} // namespace Framework
