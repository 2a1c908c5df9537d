// PallixDebug: reports uncaught exceptions (entries of the engine log's Exception level) as
// "engine_exception" events, at most one per 5 s of real time. Subscribed to the log while the
// "[Pallix]" object is enabled.
#pragma once

#include <string>

namespace Engine {
class FieldVisitor;
struct LogEntry;
} // namespace Engine

namespace PallixSpace {

class PallixDebug {
public:
    struct PallixEngineException {
        std::string scene;
        std::string exception;
        std::string stackTrace; // the desktop log carries no stack traces: ""
        void Fields(Engine::FieldVisitor& f);
    };

    static constexpr double MIN_SECONDS_BETWEEN_REPORTS = 5.0;
    static inline double lastReportTime = 0.0; // real-time s of the last report

    static void Subscribe();
    static void Unsubscribe();
    static void LogCallback(const Engine::LogEntry& entry);
    static void Reset();

private:
    static inline int listenerId = 0;
    static inline bool reporting = false;
};

} // namespace PallixSpace
