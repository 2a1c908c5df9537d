/*
 * Ends the driving level once the car has passed the trigger: the car is switched off, the
 * cinematic plays and its completion is raised as an event. Two listener components hang on that
 * event, one raising the saved level count and one loading the next scene through the loading
 * dialog. They subscribe while enabled and share nothing but the trigger. The services arrive
 * through Construct and are tested for null where they are used.
 */
#include "driving/CarCinematicTrigger.h"

#include "app/App.h"
#include "app/SceneChangeService.h"
#include "audio/AudioManager.h"
#include "audio/Sounds.h"
#include "cameras/Cinematic.h"
#include "cameras/CinematicsService.h"
#include "driving/CarBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "ui/LoadingDialog.h"
#include "ui/UIManager.h"

namespace Framework {

// ---- CarCinematicTrigger -------------------------------------------------------------------
void CarCinematicTrigger::Construct(Infrastructure::Services::ICinematicsService* service) {
    cinematicsService = service;
}

void CarCinematicTrigger::Update() {
    // The latch is set before the car is switched off and the cinematic starts, so later frames
    // cannot run the ending again.
    if (triggered) return;
    CarBehaviour* car = CarBehaviour::Instance();
    // Only X counts, and the comparison is strict: with the trigger at X 100, a car at 100 has not
    // passed yet and one at 100.1 has.
    if (!car || car->transform()->position().x <= transform()->position().x) return;
    triggered = true;
    car->gameObject()->SetActive(false);
    Engine::Log::Info("Road: the car reached the end; the closing cinematic plays");
    // Completion is raised directly here, so the listeners still save and load; only the cinematic
    // and its sound muffling are skipped.
    if (!cinematicsService) {
        Engine::Log::Error("CarCinematicTrigger: no cinematic service is bound", this);
        HandleCompleted(); // the level still ends
        return;
    }
    // The cinematic ends later, when this component may be gone, so the callback holds a Ref and
    // tests it instead of capturing this.
    Engine::Ref<CarCinematicTrigger> self(this);
    cinematicsService->Play(cinematic.Get(), [self] {
        if (self) self->HandleCompleted();
    });
    OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance();
    if (OrrinAudio::Sounds* sfx = audio ? audio->Sfx() : nullptr) sfx->CinematicMuffle();
}

void CarCinematicTrigger::HandleCompleted() {
    // The listeners are told before the audio manager changes its clip; without a manager only
    // that last step is left out.
    OnCinematicCompleted.Raise();
    if (OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance()) audio->GameSceneClipChange();
}

void CarCinematicTrigger::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("cinematic", cinematic);
}

// ---- CompleteLevelAfterCarCinematic ----------------------------------------------------------
void CompleteLevelAfterCarCinematic::OnEnable() {
    CarCinematicTrigger* trigger = carCinematicTrigger.Get();
    // A non-zero handle means the listener is already in place. Adding a second one would raise
    // completedLevel twice for one drive.
    if (!trigger || handle) return;
    handle = trigger->OnCinematicCompleted.Add([] {
        // Without loaded save data there is nothing to raise, and nothing is written.
        if (!App::gameSaveData) return;
        App::gameSaveData->completedLevel += 1;
        App::SaveGame();
        Engine::Log::Info("Level completed: completedLevel " + std::to_string(App::gameSaveData->completedLevel));
    });
}

void CompleteLevelAfterCarCinematic::OnDisable() {
    if (CarCinematicTrigger* trigger = carCinematicTrigger.Get(); trigger && handle)
        trigger->OnCinematicCompleted.Remove(handle);
    // Cleared even when the trigger is already gone, so that the next OnEnable passes its guard
    // and can subscribe again.
    handle = 0;
}

void CompleteLevelAfterCarCinematic::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("carCinematicTrigger", carCinematicTrigger);
}

// ---- LoadGameSceneAfterCinematic -------------------------------------------------------------
void LoadGameSceneAfterCinematic::Construct(Infrastructure::Services::ISceneChangeService* service) {
    sceneChangeService = service;
}

void LoadGameSceneAfterCinematic::OnEnable() {
    CarCinematicTrigger* trigger = carCinematicTrigger.Get();
    if (!trigger || handle) return;
    // The handler captures this, so OnDisable has to remove it before the component goes away.
    handle = trigger->OnCinematicCompleted.Add([this] { Load(); });
}

void LoadGameSceneAfterCinematic::OnDisable() {
    if (CarCinematicTrigger* trigger = carCinematicTrigger.Get(); trigger && handle)
        trigger->OnCinematicCompleted.Remove(handle);
    handle = 0;
}

void LoadGameSceneAfterCinematic::Load() {
    Infrastructure::Services::ISceneChangeService* service = sceneChangeService;
    if (!service) {
        Engine::Log::Error("LoadGameSceneAfterCinematic: no scene change service is bound", this);
        return;
    }
    // Captures the service pointer and not this, so the load does not depend on this component
    // still existing when it runs. The service itself must live until then.
    auto load = [service] { service->LoadScene(GAME_SCENE_INDEX, Engine::LoadSceneMode::Single); };
    auto* ui = dynamic_cast<UIManager*>(IDialogManager::Current());
    // The cast also gives null when there is no current dialog manager; the scene then loads at
    // once, without a loading screen.
    if (!ui) {
        load();
        return;
    }
    ui->OpenDialog<LoadingDialog>(load);
}

void LoadGameSceneAfterCinematic::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("carCinematicTrigger", carCinematicTrigger);
}

} // namespace Framework
