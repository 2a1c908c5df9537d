// The engine log: one process-wide log with four levels and an optional context object.
// Info lines may carry rich-text colour tags ("<color=yellow>x</color>"): a terminal shows them
// as ANSI colours, the log file keeps them verbatim. Tests capture entries with LogCapture.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context; // name of the context object, empty without one
};

namespace Log {
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Exception(std::string_view message, const Object* context = nullptr);
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

// Terminal output (stderr): on by default; tests switch it off.
void SetConsoleEnabled(bool enabled);
// Log file that keeps every line verbatim; created with its folder, appended to.
// Returns false (and logs nothing there) when the file cannot be opened.
// False when it can't be opened; `error` then gets the reason.
bool OpenFile(const std::string& path, std::string* error = nullptr);
void CloseFile();

// Listeners see every entry (the publisher layer reports exceptions from one).
using Listener = std::function<void(const LogEntry&)>;
int AddListener(Listener listener);
void RemoveListener(int id);

// Rich-text colour tags turned into ANSI escapes (or stripped when ansi is false).
std::string ConvertColorTags(std::string_view text, bool ansi);
} // namespace Log

// Records entries for its lifetime; console output is muted while any capture is alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view text) const;              // any level, substring
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    int listenerId = 0;
};

} // namespace Engine
