// AppBase: the application object, made once per process by the boot step and kept across
// scene loads. It owns the routine host and the game database, runs the application's start-up
// one frame after creation, initialises the controller of every scene that becomes active and
// drives the current controller's Process every frame. All its state is static.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace Framework {

class CoroutineManager;
class DatabaseConfig;
class Scene;

class AppBase : public Engine::Component {
public:
    // The controller of the current scene; may be dead until the next scene's controller is found.
    static inline Engine::Ref<Scene> scene;

    // The routine host of the process (null before the application object exists).
    static CoroutineManager* Coroutines();
    // The game database ("Database"); null when the asset is missing.
    static DatabaseConfig* Database();
    // True after a pause completed, false after a resume completed or a scene change.
    static bool Paused() { return paused; }
    // The application object itself (null before boot).
    static AppBase* Application();
    // Scaled seconds since start of the application's world (0 without one).
    static float GameTime();

    virtual void Init() {}

    // Finds the first scene controller in the loaded scenes and initialises it.
    void SetupSceneManager();

    // Forgets the process state: no application, no host, no database, not initialised or
    // paused (tests, and tools that boot more than once).
    static void ResetStatics();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static inline bool initialized = false;
    static inline bool paused = false;

private:
    void ContinueStartUp();
    void OnActiveSceneChanged(const Engine::SceneInfo& from, const Engine::SceneInfo& to);

    Engine::EventHandle sceneChangedHandle = 0;
};

} // namespace Framework
