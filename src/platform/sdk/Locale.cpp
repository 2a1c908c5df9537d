/*
 * Asks the override first, then the environment variables in turn. An empty variable counts as
 * unset, and the first one with text decides, even when it reduces to "".
 */
#include "platform/sdk/Locale.h"

#include <cstdlib>
#include <optional>

namespace Engine::Locale {
namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> value;
    return value;
}
} // namespace

std::string LanguageCodeOf(std::string_view name) {
    // Without a separator `end` is npos and the whole name stays: "C" becomes "c", then "".
    std::size_t end = name.find_first_of("_.@-");
    std::string code(name.substr(0, end));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (code == "c" || code == "posix") return "";
    return code;
}

std::string LanguageCode() {
    if (Override()) return *Override();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageCodeOf(value);
    }
    return "";
}

void SetOverride(std::string languageCode) { Override() = std::move(languageCode); }
void ClearOverride() { Override().reset(); }

} // namespace Engine::Locale
