/*
 * Starts a scene change in two parts: LoadScene sets the flag and notifies subscribers at once,
 * and a routine on the application's host does the loading over the following frames. Both sides
 * hold the same LoadState, which is how the routine reports progress and completion without
 * touching the service itself.
 */
#include "app/SceneChangeService.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Framework::Infrastructure::Services {
namespace {

Engine::Routine LoadRoutine(Engine::Ref<CoroutineManager> host, std::shared_ptr<SceneChangeService::LoadState> state,
                            int index, Engine::LoadSceneMode mode) {
    std::shared_ptr<Engine::AsyncOperation> op = host->world()->scenes.LoadSceneAsync(index, mode);
    state->loadSceneOperation = op;
    if (!op) { // not in the build list (logged by the scene manager)
        state->changingScene = false;
        co_return;
    }
    // Must be set before the polling starts, or the new scene could take over without the delay.
    op->allowSceneActivation = false;
    while (true) {
        if (op->progress >= SceneChangeService::ACTIVATION_PROGRESS) {
            co_await Engine::WaitForSeconds(SceneChangeService::ACTIVATION_DELAY);
            op->allowSceneActivation = true;
            state->changingScene = false;
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

} // namespace

SceneChangeService::SceneChangeService() : state(std::make_shared<LoadState>()) {}

bool SceneChangeService::ChangingScene() const { return state->changingScene; }

float SceneChangeService::NormalizedProgress() const {
    // A raw progress of 0.45 gives 0.5. The operation is kept after the load, so its progress is
    // reported until the next load replaces it.
    return state->loadSceneOperation ? state->loadSceneOperation->progress / ACTIVATION_PROGRESS : 0.0f;
}

void SceneChangeService::LoadScene(int loadSceneIndex, Engine::LoadSceneMode loadMode) {
    // Set before the event is raised, so a handler that asks ChangingScene already gets true.
    state->changingScene = true;
    onSceneChangeStarted.Raise();
    CoroutineManager* host = AppBase::Coroutines();
    if (!host) {
        Engine::Log::Error("SceneChangeService: there is no application routine host; scene " +
                           std::to_string(loadSceneIndex) + " can't be loaded");
        state->changingScene = false;
        return;
    }
    host->Begin(LoadRoutine(host, state, loadSceneIndex, loadMode));
}

} // namespace Framework::Infrastructure::Services
