// The application's routine host: every routine that must outlive the object that started it
// (deferred work, scene loads, boosts) runs here. It lives under the application object, so it
// survives scene loads.
#pragma once

#include "platform/core/Component.h"
#include "platform/routines/RoutineScheduler.h"

namespace Engine {
class World;
}

namespace Framework {

class CoroutineManager : public Engine::Component {
public:
    // A new object "CoroutineManager" (a root of the world's active scene) carrying the host.
    static CoroutineManager* Create(Engine::World& world);

    Engine::RoutineHandle Begin(Engine::Routine routine);
    // Starts the routine and keeps its handle in `current`.
    void Begin(Engine::Routine routine, Engine::RoutineHandle& current);
    // Stops the routine when the handle is set and clears it; an empty handle does nothing.
    static void Stop(Engine::RoutineHandle& routine);
};

} // namespace Framework
