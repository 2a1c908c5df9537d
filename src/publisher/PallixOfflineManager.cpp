/*
 * Runs a chain of steps: Step sends a request, Finish books its result and schedules the next Step
 * after a delay. The state is static, so there is one tracker for the whole program. Each chain
 * carries its own cancellation source through all its callbacks, and cancelling that source is
 * what ends it. Start must hand over the settings record before the first Step, since Finish books
 * time only when it has one.
 */
#include "publisher/PallixOfflineManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/web/CancellationToken.h"
#include "platform/web/MainThreadDispatcher.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebRequestHost.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixServerManager.h"
#include "publisher/PallixSettings.h"

#include <cmath>

namespace PallixSpace {
namespace {
constexpr double STEP_INTERVAL_SECONDS = 1.0;
double Now(Engine::World& world) { return world.RealtimeClock().Seconds(); }
} // namespace

void PallixOfflineManager::Start(Engine::World& world, PallixSavedSettings& savedSettings, const std::string& savePath,
                                 float waitForSeconds) {
    // Only the address is kept, so the record must live until Reset clears it. It is set before
    // StartTracking because the first step can reach Finish at once.
    SavedSettings = &savedSettings;
    SavePath = savePath;
    WaitForSecounds = waitForSeconds;
    StartTracking(world);
}

void PallixOfflineManager::StartTracking(Engine::World& world) {
    // Without a server every step would count as offline and the total would only grow.
    if (PallixSettings::Current().serverUrl.empty()) {
        Engine::Log::Info("Offline time: no publisher server is set; not tracked");
        return;
    }
    // Ends a chain that is already running; two chains side by side would book the same offline
    // time twice.
    if (_offlineTokenSource) _offlineTokenSource->Cancel();
    _offlineTokenSource = std::make_shared<Engine::CancellationTokenSource>();
    Step(world, _offlineTokenSource);
}

void PallixOfflineManager::CancelOfflineTask() {
    if (!PallixRemoteConfig::gameInternalSettings.offline_time_enabled) return;
    // Callbacks still under way hold their own reference to the source, so they see the
    // cancellation after this one is released.
    if (_offlineTokenSource) _offlineTokenSource->Cancel();
    _offlineTokenSource.reset();
}

// Continuations reach the world through the "[Pallix]" object: tracking ends with it.
void PallixOfflineManager::Step(Engine::World& world, std::shared_ptr<Engine::CancellationTokenSource> source) {
    if (source->isCancellationRequested()) return;
    // Read before the request goes out, so that Finish measures up to the sending and not up to
    // the moment a timeout ended the wait.
    double t = Now(world);
    auto request = PallixServerManager::MakeRequest();
    // No request could be made, which counts as offline; Finish still runs, so the chain goes on.
    if (!request) {
        Finish(world, source, t, -1);
        return;
    }
    Engine::Ref<PallixManager> host = PallixManager::instance;
    world.Module<Engine::WebRequestHost>().Send(request, [host, source, t](Engine::WebRequest& finished) {
        if (host && host->world() && !source->isCancellationRequested())
            Finish(*host->world(), source, t, PallixServerManager::ReadAnswer(finished));
    });
}

void PallixOfflineManager::Finish(Engine::World& world, std::shared_ptr<Engine::CancellationTokenSource> source,
                                  double t, int serverTime) {
    // Only -1 means offline. Any other answer counts as reached, and the time it holds is not used
    // further.
    _isServerOffline = serverTime == -1;
    if (SavedSettings) {
        PallixSavedSettings& saved = *SavedSettings;
        if (!_isServerOffline) {
            if (saved.offlineTime != 0.0f) {
                // Rounded half to even (the default rounding mode): 12.5 → 12, 13.5 → 14.
                long long seconds = std::llrint(static_cast<double>(saved.offlineTime));
                // Sent with level 0 and stage 0, as the total may span several levels. It is then
                // zeroed and saved, so a restart does not report it again.
                PallixManager::SendEvent("offline_time", 0, 0, std::to_string(seconds));
                _startTime = 0.0;
                saved.offlineTime = 0.0f;
                SaveOfflineTime();
            }
        } else if (_startTime == 0.0) {
            // The first failed step only marks the start. With a wait of 10 and a start at 100, a
            // step at 104 adds nothing, while one at 110.5 adds 10.5, saves it and begins a new
            // piece.
            _startTime = Now(world);
        } else if (t - _startTime >= WaitForSecounds) {
            saved.offlineTime += static_cast<float>(t - _startTime);
            SaveOfflineTime();
            _startTime = Now(world);
        }
    }
    Engine::Ref<PallixManager> host = PallixManager::instance;
    // Scheduled only when the current step is finished, so steps of a chain never overlap: the
    // spacing is the time of the request plus one second.
    world.Module<Engine::MainThreadDispatcher>().Delay(STEP_INTERVAL_SECONDS, source->token(), [host, source] {
        if (host && host->world()) Step(*host->world(), source);
    });
}

void PallixOfflineManager::SaveOfflineTime() {
    if (SavedSettings && !SavePath.empty()) WriteSavedSettings(SavePath, *SavedSettings);
}

// Cancels first, so that a late callback finds its source cancelled and does not touch the cleared
// state.
void PallixOfflineManager::Reset() {
    if (_offlineTokenSource) _offlineTokenSource->Cancel();
    _offlineTokenSource.reset();
    SavedSettings = nullptr;
    SavePath.clear();
    WaitForSecounds = 10.0f;
    _startTime = 0.0;
    _isServerOffline = false;
}

} // namespace PallixSpace
