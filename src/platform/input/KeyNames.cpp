/*
 * Translates between key names and KeyCode values in both directions. Letters, digits and function
 * keys are computed from the numeric code, which relies on the enum using ASCII codes for the
 * first two and numbering F1 to F12 in a row. The other named keys share one table.
 */
#include "platform/input/KeyNames.h"

#include <cctype>
#include <string>

namespace Engine {

namespace {
struct NamedKey {
    const char* name;
    KeyCode key;
};
// Rows must be lower case, as names are lowered before the comparison. Order matters where a key
// has two names: KeyCodeName returns the first, so Return reads back as "return", not "enter".
const NamedKey NAMED[] = {
    {"space", KeyCode::Space},
    {"return", KeyCode::Return},
    {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape},
    {"esc", KeyCode::Escape},
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"left shift", KeyCode::LeftShift},
    {"right shift", KeyCode::RightShift},
    {"left ctrl", KeyCode::LeftControl},
    {"right ctrl", KeyCode::RightControl},
    {"left alt", KeyCode::LeftAlt},
    {"right alt", KeyCode::RightAlt},
};
} // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && ((n[0] >= 'a' && n[0] <= 'z') || (n[0] >= '0' && n[0] <= '9')))
        return static_cast<KeyCode>(n[0]);
    // A lone "f" was already taken as a letter above. "f5" gives 5 and so F1 + 4, while "f0" and
    // "f13" fall outside 1..12.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int f = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) return KeyCode::None;
            f = f * 10 + (n[i] - '0');
        }
        if (f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
        return KeyCode::None;
    }
    for (const NamedKey& k : NAMED)
        if (n == k.name) return k.key;
    return KeyCode::None;
}

// The result points to a string literal, so it stays valid and must not be freed.
const char* KeyCodeName(KeyCode key) {
    static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    int k = static_cast<int>(key);
    if (k >= 'a' && k <= 'z') return letters[k - 'a'];
    if (k >= '0' && k <= '9') return digits[k - '0'];
    if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
        return fkeys[k - static_cast<int>(KeyCode::F1)];
    for (const NamedKey& n : NAMED)
        if (n.key == key) return n.name;
    return "none";
}

} // namespace Engine
