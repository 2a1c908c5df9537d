/*
 * Start-up runs in two steps. Awake publishes the object, its routine host and the database, and
 * chooses the save store; ContinueStartUp later runs Init, sets up the first scene controller and
 * only then listens for scene changes. From there each change to a different scene resets pause
 * and time scale before looking for a controller, and Update drives the one held in the static
 * scene Ref.
 */
#include "app/AppBase.h"

#include "app/Async.h"
#include "app/CoroutineManager.h"
#include "app/DataManager.h"
#include "app/DatabaseConfig.h"
#include "app/Scene.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Framework {
namespace {
Engine::Ref<AppBase> application;
Engine::Ref<CoroutineManager> coroutines;
Engine::Ref<DatabaseConfig> database;
} // namespace

CoroutineManager* AppBase::Coroutines() { return coroutines.Get(); }
DatabaseConfig* AppBase::Database() { return database.Get(); }
AppBase* AppBase::Application() { return application.Get(); }

float AppBase::GameTime() {
    AppBase* app = application.Get();
    Engine::World* w = app ? app->world() : nullptr;
    return w ? w->time.time : 0.0f;
}

void AppBase::ResetStatics() {
    application = nullptr;
    coroutines = nullptr;
    database = nullptr;
    scene = nullptr;
    initialized = false;
    paused = false;
}

void AppBase::Awake() {
    Engine::World& w = *world();
    application = this;
    w.scenes.DontDestroyOnLoad(gameObject());

    CoroutineManager* host = CoroutineManager::Create(w);
    host->transform()->SetParent(transform());
    coroutines = host;

    // Cleared first, so a missing asset or one of another type leaves Database() null.
    database = nullptr;
    if (Engine::AssetDatabase* db = Engine::AssetDatabase::Main(); db && db->Exists("Database"))
        database = dynamic_cast<DatabaseConfig*>(db->LoadObject("Database"));

    // The store has to be set before the delayed Init, because App::Init reads its records through
    // DataManager.
    DataManager::UseStore(&w.Module<Engine::PlayerPrefs>(), &w.WallClock());

    // The rest waits about one frame, until the first scene has loaded.
    Engine::Ref<AppBase> self(this);
    // The object may be destroyed during the wait; the Ref then tests false and the start-up is
    // dropped.
    Async::Delay(w.time.deltaTime, [self] {
        if (self) self->ContinueStartUp();
    });
}

void AppBase::ContinueStartUp() {
    Init();
    SetupSceneManager();
    Engine::Ref<AppBase> self(this);
    sceneChangedHandle =
        world()->scenes.activeSceneChanged.Add([self](const Engine::SceneInfo& from, const Engine::SceneInfo& to) {
            if (self) self->OnActiveSceneChanged(from, to);
        });
}

void AppBase::OnDestroy() {
    if (sceneChangedHandle) {
        if (Engine::World* w = world()) w->scenes.activeSceneChanged.Remove(sceneChangedHandle);
        sceneChangedHandle = 0;
    }
    // Only the object currently published clears the slot, so destroying an older one leaves its
    // successor in place.
    if (application.Get() == this) application = nullptr;
}

void AppBase::SetupSceneManager() {
    Scene* found = world()->FindObjectOfType<Scene>();
    // Without a controller the previous Ref stays as it is, and Update skips it once its target is
    // dead.
    if (!found) return;
    scene = found;
    found->Init();
}

void AppBase::OnActiveSceneChanged(const Engine::SceneInfo& from, const Engine::SceneInfo& to) {
    if (from == to) return;
    Engine::Log::Info("Scene was changed to " + to.name);
    paused = false;
    world()->time.timeScale = 1.0f;
    SetupSceneManager();
}

void AppBase::Update() {
    if (Scene* current = scene.Get()) current->Process(world()->time.deltaTime);
}

} // namespace Framework
