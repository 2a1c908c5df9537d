/*
 * Ties a scene controller to its dialogs, the app-wide pause event and the scene change service.
 * Construct has to run before Init, because Init subscribes to the service only when it is already
 * set. Each subscription is kept as a handle, with 0 meaning none; the start of a scene change
 * drops the pause one, and OnDestroy drops both. The ready flag is static, so the controllers
 * share it and it stays true across scenes until ResetStatics.
 */
#include "app/Scene.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/IDialogManager.h"
#include "app/SceneChangeService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

namespace Framework {

using Infrastructure::Services::ISceneChangeService;

void Scene::Construct(ISceneChangeService* service) { sceneChangeService = service; }

IDialogManager* Scene::Dialogs() const {
    IDialogManager* ui = IDialogManager::Current();
    if (!ui) Engine::Log::Error("Scene " + GetName() + ": the scene has no UIManager", this);
    return ui;
}

void Scene::Init() {
    if (IDialogManager* ui = Dialogs()) ui->Init();

    // The handlers hold a Ref and test it, so an event that arrives after the controller is gone
    // does nothing.
    Engine::Ref<Scene> self(this);
    // Leaving first lets a repeated Init replace its subscription instead of adding a second one
    // whose first handle is lost.
    LeavePauseEvent();
    pausedHandle = App::OnGamePausedChanged.Add([self](bool paused) {
        if (self) self->OnPausedChanged(paused);
    });
    LeaveSceneChangeEvent();
    if (sceneChangeService)
        sceneChangeHandle = sceneChangeService->OnSceneChangeStarted().Add([self] {
            if (self) self->OnSceneChangeStarted();
        });

    CheckIfIntro();
    OnInit();
    gameReady = true;
}

void Scene::Ready(Engine::Action done) {
    Async::WaitUntil([] { return GameReady(); }, std::move(done));
}

void Scene::Process(float delta) {
    if (sceneChangeService && sceneChangeService->ChangingScene()) return;
    if (IDialogManager* ui = IDialogManager::Current()) ui->Process(delta);
}

void Scene::OnSceneChangeStarted() {
    if (auto* tweens = Engine::TweenManager::For(this)) tweens->KillAll(false);
    LeavePauseEvent();
}

void Scene::CheckIfIntro() {
    Engine::Scene* active = world() ? world()->scenes.GetActiveScene() : nullptr;
    if (!active || active->buildIndex() != App::INTRO_SCENE) return;
    Engine::Ref<Scene> self(this);
    Async::Delay(1.0f, [self] {
        if (!self) return;
        if (!self->sceneChangeService) {
            Engine::Log::Error("Scene " + self->GetName() +
                                   ": no scene change service is bound; the intro can't hand over",
                               self.Get());
            return;
        }
        // With completedLevel 3 in the save, build index 4 is loaded; without save data it is
        // CAR_SCENE.
        int next = App::gameSaveData ? App::gameSaveData->completedLevel + 1 : App::CAR_SCENE;
        self->sceneChangeService->LoadScene(next, Engine::LoadSceneMode::Single);
    });
}

void Scene::LeavePauseEvent() {
    if (pausedHandle) App::OnGamePausedChanged.Remove(pausedHandle);
    pausedHandle = 0;
}

void Scene::LeaveSceneChangeEvent() {
    // The service pointer is not owned, so the service must still be alive when this runs.
    if (sceneChangeHandle && sceneChangeService) sceneChangeService->OnSceneChangeStarted().Remove(sceneChangeHandle);
    sceneChangeHandle = 0;
}

void Scene::OnDestroy() {
    // A controller that dies without a scene change (tests, tools) leaves no handler behind.
    LeavePauseEvent();
    LeaveSceneChangeEvent();
}

} // namespace Framework
