// PallixOfflineManager: how long the game runs while the publisher server can't be reached.
// Once a second a step asks the server for its time; stretches without an answer are added to
// the settings file's offlineTime in pieces of at least WaitForSecounds seconds, and the total
// is reported as "offline_time" (rounded, midpoint to even) at the first step that reaches the
// server again. Steps run on the main thread; the request itself runs on the web worker, so a
// server that does not answer never stalls a frame. Times are real seconds since start.
#pragma once

#include "publisher/PallixSavedSettings.h"

#include <memory>
#include <string>

namespace Engine {
class CancellationTokenSource;
class World;
} // namespace Engine

namespace PallixSpace {

class PallixOfflineManager {
public:
    static inline float WaitForSecounds = 10.0f;
    // The record PallixManager persists (not owned); null until Start.
    static inline PallixSavedSettings* SavedSettings = nullptr;
    static inline std::string SavePath;

    // Called at the end of the start-up when offline time is enabled.
    static void Start(Engine::World& world, PallixSavedSettings& savedSettings, const std::string& savePath,
                      float waitForSeconds);
    // Starts the tracking loop (a new cancellation source); nothing when no server is set.
    static void StartTracking(Engine::World& world);
    // Ends the tracking loop (when offline time is enabled).
    static void CancelOfflineTask();
    static void SaveOfflineTime();

    static bool isServerOffline() { return _isServerOffline; }
    static void Reset(); // tests

private:
    static void Step(Engine::World& world, std::shared_ptr<Engine::CancellationTokenSource> source);
    static void Finish(Engine::World& world, std::shared_ptr<Engine::CancellationTokenSource> source, double t,
                       int serverTime);

    static inline std::shared_ptr<Engine::CancellationTokenSource> _offlineTokenSource;
    static inline double _startTime = 0.0; // start of the current offline stretch; 0 when none
    static inline bool _isServerOffline = false;
};

} // namespace PallixSpace
