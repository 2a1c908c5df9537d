/*
 * Sends each message to stderr, to an optional log file and to registered listeners, in that
 * order. The level functions all go through Write, which reads its targets from one shared
 * LogState. A LogCapture is a listener that stores entries and silences the console while it
 * exists; the file is still written.
 */
#include "platform/core/Log.h"

#include "platform/core/Object.h"

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace Engine {
namespace {
struct LogState {
    bool console = true;
    // A count rather than a flag, so with nested captures the console returns only when the last
    // one ends.
    int captures = 0;
    std::ofstream file;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    bool writing = false; // a listener that logs must not recurse forever
};
// Built on first use, so logging works even from the initialisers of other static objects.
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
    case LogLevel::Exception: return "Exception";
    }
    return "";
}
// An unknown name gives bold, so the tagged text still stands out.
const char* AnsiFor(std::string_view name) {
    static const std::pair<const char*, const char*> table[] = {
        {"red", "\x1b[31m"},   {"green", "\x1b[32m"},  {"yellow", "\x1b[33m"}, {"blue", "\x1b[34m"},
        {"magenta", "\x1b[35m"}, {"cyan", "\x1b[36m"}, {"white", "\x1b[37m"}, {"orange", "\x1b[38;5;208m"},
        {"grey", "\x1b[90m"},  {"gray", "\x1b[90m"},   {"lime", "\x1b[92m"},   {"black", "\x1b[30m"},
    };
    for (auto& [n, code] : table)
        if (name == n) return code;
    return "\x1b[1m";
}
} // namespace

namespace Log {
// Without ansi the tags are just removed: "<color=red>Hi</color>" becomes "Hi". Quotes around the
// name are optional.
std::string ConvertColorTags(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0) {
            size_t close = text.find('>', i);
            // A tag that is never closed by '>' falls through and is copied as ordinary text.
            if (close != std::string_view::npos) {
                std::string_view name = text.substr(i + 7, close - i - 7);
                if (!name.empty() && (name.front() == '"' || name.front() == '\'')) name.remove_prefix(1);
                if (!name.empty() && (name.back() == '"' || name.back() == '\'')) name.remove_suffix(1);
                if (ansi) out += AnsiFor(name);
                i = close + 1;
                continue;
            }
        }
        if (text.compare(i, 8, "</color>") == 0) {
            if (ansi) out += "\x1b[0m";
            i += 8;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// The file and the listeners get the message with its colour tags; only the console text is
// converted.
void Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = State();
    // Copies the message, so a listener may keep the entry after the caller's text is gone.
    LogEntry entry{level, std::string(message), context ? context->GetName() : std::string()};
    std::string ctx = entry.context.empty() ? "" : " (" + entry.context + ")";
    if (s.console && s.captures == 0) {
        // Output sent to a pipe or file gets no escape codes.
        bool tty = isatty(fileno(stderr));
        std::string text = ConvertColorTags(message, tty);
        const char* pre = "";
        const char* post = "";
        if (tty && level != LogLevel::Info) {
            pre = level == LogLevel::Warning ? "\x1b[33m" : "\x1b[31m";
            post = "\x1b[0m";
        }
        if (level == LogLevel::Info)
            std::fprintf(stderr, "%s%s\n", text.c_str(), ctx.c_str());
        else
            std::fprintf(stderr, "%s%s: %s%s%s\n", pre, LevelName(level), text.c_str(), ctx.c_str(), post);
    }
    if (s.file.is_open()) {
        if (level == LogLevel::Info)
            s.file << message << ctx << '\n';
        else
            s.file << LevelName(level) << ": " << message << ctx << '\n';
        // Flushed per entry, so the last lines are not left in the stream's buffer if the program
        // crashes.
        s.file.flush();
    }
    // A message logged by a listener has reached the console and file by now, but is not passed to
    // the listeners.
    if (s.writing) return;
    s.writing = true;
    auto listeners = s.listeners; // a listener may remove itself
    // Goes through the copy in id order: a listener added meanwhile first hears the next entry,
    // and one removed by an earlier listener still hears this one.
    for (auto& [id, fn] : listeners) fn(entry);
    s.writing = false;
}
void Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Exception(std::string_view m, const Object* c) { Write(LogLevel::Exception, m, c); }

void SetConsoleEnabled(bool enabled) { State().console = enabled; }

bool OpenFile(const std::string& path, std::string* error) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    std::error_code ec;
    // A failure here is not final: the open below decides the result, and ec only supplies the
    // error text.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Cleared so that a value found after the open is not left over from an earlier call; EIO
    // stands in if none was set.
    errno = 0;
    // Append mode keeps what earlier runs wrote.
    s.file.open(path, std::ios::app);
    if (!s.file.is_open() && error) {
        int why = errno;
        *error = ec ? ec.message() : std::strerror(why != 0 ? why : EIO);
    }
    return s.file.is_open();
}
void CloseFile() { State().file.close(); }

// Ids count up and are not reused after removal, so a stale id cannot remove a newer listener.
int AddListener(Listener listener) {
    LogState& s = State();
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}
void RemoveListener(int id) { State().listeners.erase(id); }
} // namespace Log

// The listener holds this, so the object must stay at its address until the destructor removes the
// listener.
LogCapture::LogCapture() {
    State().captures++;
    listenerId = Log::AddListener([this](const LogEntry& e) { entries.push_back(e); });
}
LogCapture::~LogCapture() {
    Log::RemoveListener(listenerId);
    State().captures--;
}
// Searches the raw message, tags included: "Hi there" is not found in "<color=red>Hi</color>
// there".
bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}
// Level and text must match in the same entry.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries) n += e.level == level;
    return n;
}

} // namespace Engine
