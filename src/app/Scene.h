// Scene: base of every scene controller (one per scene). The application object calls Init
// when the scene becomes active and Process every frame; the kinds (Intro, Game, CampScene,
// DrivingGame) add their start-up in OnInit and their pause handling in OnPausedChanged.
//
// Init order: the dialogs (UIManager::Init) → subscribe to the pause event and to the scene
// change service → the intro's hand-over → OnInit → GameReady.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

namespace Infrastructure::Services {
class ISceneChangeService;
}
class IDialogManager;

class Scene : public Engine::Component {
public:
    void Construct(Infrastructure::Services::ISceneChangeService* sceneChangeService);

    void Init();
    // Per-frame work: the dialogs' Process, unless a scene change is running.
    virtual void Process(float delta);

    // False at process start; true once the first controller finished Init.
    static bool GameReady() { return gameReady; }
    // Runs `done` once GameReady is true (at once-per-frame checks on the application host).
    static void Ready(Engine::Action done);

    // Stops every tween without completing it and leaves the pause event.
    void OnSceneChangeStarted();
    // On the intro (build index 0): after 1 s, load build index completedLevel + 1.
    void CheckIfIntro();

    static void ResetStatics() { gameReady = false; }

protected:
    virtual void OnInit() {}
    virtual void OnPausedChanged(bool paused) {}
    void OnDestroy() override;

    // The scene's dialog manager; null (with an error line) when the scene has none.
    IDialogManager* Dialogs() const;

    Infrastructure::Services::ISceneChangeService* sceneChangeService = nullptr; // the scene container's

private:
    void LeavePauseEvent();
    void LeaveSceneChangeEvent();

    Engine::EventHandle pausedHandle = 0;
    Engine::EventHandle sceneChangeHandle = 0;
    static inline bool gameReady = false;
};

} // namespace Framework
