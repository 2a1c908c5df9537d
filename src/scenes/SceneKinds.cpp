// Sections: shared start-up steps · Game · CampScene · DrivingGame
#include "scenes/SceneKinds.h"

#include "app/App.h"
#include "app/Async.h"
#include "audio/AudioManager.h"
#include "camp/BuildingBehaviour.h"
#include "camp/Map.h"
#include "driving/CarTutorialDialog.h"
#include "gameplay/InputSystem.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "hud/GameplayDialog.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "publisher/Pallix.h"
#include "ui/Dialog.h"
#include "ui/FadeDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/PauseDialog.h"
#include "ui/UIManager.h"

namespace Framework {
namespace {

// Dialogs of subsystems still to come, opened by their registered names.
constexpr const char* OBJECTIVE_DIALOG = "Framework.ObjectiveDialog";
constexpr const char* TUTORIAL_DIALOG = "Framework.TutorialDialog";

// One slot per kind of scene, set in OnInit and read by the Current methods. A Ref reads as null
// once its object is gone, so nothing has to clear a slot when a scene ends.
Engine::Ref<Game> currentGame;
Engine::Ref<CampScene> currentCamp;
Engine::Ref<DrivingGame> currentDriving;

// ---- shared start-up steps -----------------------------------------------------------------
// Map, player and weapon, in that order.
void InitWorld(Scene& controller, Map* map) {
    // A missing part is logged and skipped, and the later ones are still set up: a scene without a
    // map gets its player and weapon all the same.
    if (map)
        map->Init();
    else
        Engine::Log::Error("Scene " + controller.GetName() + ": no map is set", &controller);
    if (PlayerBehaviour* player = PlayerBehaviour::Instance())
        player->Init();
    else
        Engine::Log::Error("Scene " + controller.GetName() + ": there is no player (is a SpawnPoint missing?)",
                           &controller);
    if (WeaponSystem* weapon = WeaponSystem::Instance())
        weapon->Init();
    else
        Engine::Log::Error("Scene " + controller.GetName() + ": there is no weapon system", &controller);
}

// The first on-foot start clears newGame and reports the start of level 0.
void StartNewGame() {
    // The flag is cleared and saved before the event is sent, so the next on-foot start finds it
    // false and reports nothing. Without save data nothing happens.
    if (!App::gameSaveData || !App::gameSaveData->newGame) return;
    App::gameSaveData->newGame = false;
    App::SaveGame();
    PallixSpace::Pallix::LevelStart(0, "");
}

// Every active building of the controller's scene (the level places them at its root).
void InitBuildings(Scene& controller) {
    // The search starts from the scene's root objects because the buildings need not be children
    // of the controller. Only a controller without a scene falls back on its own children.
    Engine::Scene* scene = controller.gameObject()->scene();
    if (!scene) {
        for (BuildingBehaviour* building : controller.GetComponentsInChildren<BuildingBehaviour>(false))
            building->Init();
        return;
    }
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        for (BuildingBehaviour* building : root->GetComponentsInChildren<BuildingBehaviour>(false))
            building->Init();
}

void ShowBannerWhenPublisherReady() {
    // Start-up does not wait for the publisher layer; the banner follows once that is initialised.
    // The lambdas capture nothing, so the wait holds no object of the scene.
    Async::WaitUntil([] { return PallixSpace::Pallix::initialized(); }, [] { PallixSpace::Pallix::ShowBanner(); });
}

void RefreshMusic() {
    if (OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance()) audio->RefreshMusicState();
}

// The scene's dialog manager is the framework's UIManager.
UIManager* AsUi(IDialogManager* manager) { return dynamic_cast<UIManager*>(manager); }

// Opened and closed at once: with the default animation the screen starts covered and fades out.
template <class T> void ShowAndFade(UIManager& ui) {
    if (Dialog* d = ui.GetDialog<T>()) {
        d->Open();
        d->Close();
    }
}

// The on-foot scenes show the pause panel in place of the HUD while paused.
void SwapPauseAndHud(UIManager* ui, bool paused) {
    // AsUi gives null when there is no dialog manager or it is of another class, since
    // dynamic_cast yields null in both cases. The panels are then left alone.
    if (!ui) return;
    if (paused) {
        ui->OpenDialog<PauseDialog>();
        ui->CloseDialog<GameplayDialog>();
    } else {
        ui->CloseDialog<PauseDialog>();
        ui->OpenDialog<GameplayDialog>();
    }
}

} // namespace

// ---- Game ----------------------------------------------------------------------------------
Game* Game::Current() { return currentGame.Get(); }

// An override replaces the base version, so without the call to Scene::Fields the base's own
// fields would not be visited.
void Game::Fields(Engine::FieldVisitor& f) {
    Scene::Fields(f);
    f.Required("map", map);
}

void Game::OnInit() {
    // Set first, so code reached by the steps below can already find this scene through
    // Game::Current().
    currentGame = this;
    InitWorld(*this, map.Get());
    StartNewGame();
    UIManager* ui = AsUi(Dialogs());
    if (ui) {
        // Missing save data counts as an unfinished tutorial: the tutorial dialog opens, and the
        // objective dialog and HUD do not.
        if (App::gameSaveData && App::gameSaveData->tutorialCompleted) {
            ui->OpenDialog(OBJECTIVE_DIALOG);
            ui->OpenDialog<GameplayDialog>();
        } else {
            ui->OpenDialog(TUTORIAL_DIALOG);
        }
    }
    // Kept outside the blocks that test ui, so buildings, banner and music start even without a
    // UIManager.
    InitBuildings(*this);
    ShowBannerWhenPublisherReady();
    RefreshMusic();
    if (ui) {
        ui->OpenDialog<ActionCompletedNotificationDialog>();
        // The same open-and-close pair as in ShowAndFade, placed last so the screen clears after
        // the set-up above.
        ui->OpenDialog<FadeDialog>();
        ui->CloseDialog<FadeDialog>();
    }
}

void Game::OnPausedChanged(bool paused) { SwapPauseAndHud(AsUi(Dialogs()), paused); }

// ---- CampScene -----------------------------------------------------------------------------
CampScene* CampScene::Current() { return currentCamp.Get(); }

void CampScene::Fields(Engine::FieldVisitor& f) {
    Scene::Fields(f);
    f.Required("map", map);
}

// The field is set before the event is raised, so a listener that reads the scene sees the value
// it was handed. Both the start and the end of a boost pass through here.
void CampScene::SetDoubleDamageEnabled(BoostState state) {
    doubleDamageEnabled = state;
    OnDoubleDamageChange.Raise(state);
}

void CampScene::SetDoubleResourceEnabled(BoostState state) {
    doubleResourceEnabled = state;
    OnDoubleResourceChange.Raise(state);
}

// This state is separate from the one in BoostsService: a boost started here raises the scene's
// event and leaves the service's unchanged. With the default 120 seconds, a start at game time 300
// stores an end of 420.
void CampScene::EnableDoubleDamage() {
    auto seconds = static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleWeaponDamageRewardTime);
    SetDoubleDamageEnabled(BoostState{true, AppBase::GameTime() + seconds});
    // Captured in place of a bare this, because the delay can outlast the scene.
    Engine::Ref<CampScene> self(this);
    Async::Delay(seconds, [self] {
        if (self) self->SetDoubleDamageEnabled(BoostState{});
    });
}

// Works like EnableDoubleDamage but with its own state, event and duration, so the two boosts can
// overlap.
void CampScene::EnableDoubleResource() {
    auto seconds = static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleResourceRewardTime);
    SetDoubleResourceEnabled(BoostState{true, AppBase::GameTime() + seconds});
    Engine::Ref<CampScene> self(this);
    Async::Delay(seconds, [self] {
        if (self) self->SetDoubleResourceEnabled(BoostState{});
    });
}

// Follows the steps of Game::OnInit with two differences: the objective dialog and HUD open
// whatever the tutorial's state, and LoadingDialog does the fade in place of FadeDialog.
void CampScene::OnInit() {
    currentCamp = this;
    InitWorld(*this, map.Get());
    StartNewGame();
    UIManager* ui = AsUi(Dialogs());
    if (ui) {
        ui->OpenDialog(OBJECTIVE_DIALOG);
        ui->OpenDialog<GameplayDialog>();
    }
    InitBuildings(*this);
    ShowBannerWhenPublisherReady();
    RefreshMusic();
    if (ui) {
        ui->OpenDialog<ActionCompletedNotificationDialog>();
        ShowAndFade<LoadingDialog>(*ui);
    }
}

void CampScene::OnPausedChanged(bool paused) { SwapPauseAndHud(AsUi(Dialogs()), paused); }

// ---- DrivingGame ---------------------------------------------------------------------------
DrivingGame* DrivingGame::Current() { return currentDriving.Get(); }

InputSystem* DrivingGame::GetInputSystem() const { return inputSystem.Get(); }

void DrivingGame::Fields(Engine::FieldVisitor& f) {
    Scene::Fields(f);
    // Not marked Required, unlike the map of the on-foot scenes, so callers of GetInputSystem have
    // to allow for null.
    f("inputSystem", inputSystem);
}

// A drive skips InitWorld, StartNewGame and InitBuildings, so newGame stays set until an on-foot
// scene starts.
void DrivingGame::OnInit() {
    currentDriving = this;
    ShowBannerWhenPublisherReady();
    RefreshMusic();
    if (UIManager* ui = AsUi(Dialogs())) {
        ShowAndFade<LoadingDialog>(*ui);
        ui->OpenDialog<CarTutorialDialog>();
    }
}

void DrivingGame::OnPausedChanged(bool paused) {
    UIManager* ui = AsUi(Dialogs());
    if (!ui) return;
    // The tutorial hint pauses the game itself; its pause shows no pause dialog.
    CarTutorialDialog* tutorial = ui->GetDialog<CarTutorialDialog>();
    // The check covers pausing and resuming alike, so while the hint shows, the pause dialog is
    // neither opened nor closed from here.
    if (tutorial && tutorial->ShowingTutorial()) return;
    // Only the pause dialog changes; there is no HUD to swap as in the on-foot scenes.
    if (paused)
        ui->OpenDialog<PauseDialog>();
    else
        ui->CloseDialog<PauseDialog>();
}

} // namespace Framework
