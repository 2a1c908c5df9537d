/*
 * Turns Exception-level log entries into "engine_exception" events sent through Pallix. Subscribe
 * registers LogCallback with the engine log and keeps the listener id, where 0 means not
 * subscribed, so repeating either call changes nothing. The callback needs a live PallixManager,
 * whose world supplies the clock and the scene name.
 */
#include "publisher/PallixDebug.h"

#include "platform/content/Json.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "publisher/Pallix.h"
#include "publisher/PallixManager.h"

#include <exception>

namespace PallixSpace {

void PallixDebug::PallixEngineException::Fields(Engine::FieldVisitor& f) {
    f("scene", scene);
    f("exception", exception);
    f("stackTrace", stackTrace);
}

void PallixDebug::Subscribe() {
    if (listenerId == 0) listenerId = Engine::Log::AddListener(&PallixDebug::LogCallback);
}

void PallixDebug::Unsubscribe() {
    if (listenerId != 0) Engine::Log::RemoveListener(listenerId);
    listenerId = 0;
}

void PallixDebug::LogCallback(const Engine::LogEntry& entry) {
    // The flag stops an exception logged during a report from starting another one.
    if (entry.level != Engine::LogLevel::Exception || reporting) return;
    Engine::World* world = PallixManager::instance ? PallixManager::instance->world() : nullptr;
    if (!world) return;
    double now = world->time.realtimeSinceStartup;
    // The last time starts at 0, so nothing is sent until the clock has passed 5 s.
    if (now - lastReportTime <= MIN_SECONDS_BETWEEN_REPORTS) return;
    reporting = true;
    try {
        // Set before sending, so a failed report also uses up the interval.
        lastReportTime = now;
        PallixEngineException report;
        Engine::Scene* scene = world->scenes.GetActiveScene();
        report.scene = scene ? scene->name() : std::string();
        report.exception = entry.message;
        Pallix::SendEvent("engine_exception", Engine::Json::ToText(report, -1));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("PallixDebug: ") + e.what());
    }
    reporting = false;
}

void PallixDebug::Reset() {
    Unsubscribe();
    lastReportTime = 0.0;
    reporting = false;
}

} // namespace PallixSpace
