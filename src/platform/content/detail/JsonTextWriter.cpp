/*
 * Writes an object's fields straight into a string as JSON text, without building a document
 * first. JsonTextVisitor keeps a stack of open objects and arrays; Key writes the comma, line
 * break and name before each item, then the visit method appends the value. The constructor opens
 * the root object and Finish, also run by the destructor, closes whatever is still open. The
 * string is held by reference, so it must outlive the visitor.
 */
#include "platform/content/detail/JsonTextWriter.h"

#include "platform/core/Asset.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Engine::ContentDetail {
namespace {

// The shortest decimal that reads back as the same float, so 0.1f is written as 0.1.
double Shortest(float f) {
    // Infinities and NaN pass through unchanged; AppendJsonNumber turns them into null.
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[64];
    // One byte is held back for the terminator, which to_chars doesn't write and strtod needs. A
    // plain cast of 0.1f to double would print as 0.10000000149011612.
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, f);
    *r.ptr = 0;
    return std::strtod(buf, nullptr);
}

// One step of a UTF-8 decoder over well-formed sequences (no overlong forms, no surrogates,
// nothing past U+10FFFF): the bytes still expected and the range the next one must fall in.
struct Utf8State {
    int remaining = 0;
    unsigned char lo = 0x80, hi = 0xBF;
};
enum class Utf8Step { Accept, Reject, Incomplete };

Utf8Step Decode(Utf8State& st, unsigned char b) {
    if (st.remaining == 0) {
        if (b < 0x80) return Utf8Step::Accept;
        // The lead byte sets how many bytes follow and limits the second one: E0 needs at least A0
        // to rule out overlong forms, ED stops at 9F before the surrogates, F4 at 8F to stay
        // within U+10FFFF. Stray continuation bytes, C0, C1 and F5 upwards are rejected.
        if (b >= 0xC2 && b <= 0xDF) st = {1, 0x80, 0xBF};
        else if (b == 0xE0) st = {2, 0xA0, 0xBF};
        else if (b == 0xED) st = {2, 0x80, 0x9F};
        else if (b >= 0xE1 && b <= 0xEF) st = {2, 0x80, 0xBF};
        else if (b == 0xF0) st = {3, 0x90, 0xBF};
        else if (b >= 0xF1 && b <= 0xF3) st = {3, 0x80, 0xBF};
        else if (b == 0xF4) st = {3, 0x80, 0x8F};
        else return Utf8Step::Reject;
        return Utf8Step::Incomplete;
    }
    if (b < st.lo || b > st.hi) {
        st = {};
        return Utf8Step::Reject;
    }
    // Just the second byte has a special range; later ones take the full 80 to BF.
    st = {st.remaining - 1, 0x80, 0xBF};
    return st.remaining == 0 ? Utf8Step::Accept : Utf8Step::Incomplete;
}

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

// Escapes as the library's dump does with non-ASCII kept and invalid UTF-8 replaced: a bad
// byte after the start of a sequence drops the sequence for one U+FFFD and is read again.
void AppendJsonString(std::string& out, std::string_view s) {
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    // Length of the output after the last complete character, the point to cut back to when a
    // sequence turns out bad.
    std::size_t lastAccept = out.size();
    int pending = 0; // bytes of an unfinished sequence already copied
    Utf8State state;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        switch (Decode(state, b)) {
        case Utf8Step::Accept:
            // With nothing pending the accepted byte is ASCII and may need escaping; otherwise it
            // ends a multi-byte character and is copied as it is.
            if (pending == 0) {
                switch (b) {
                case '\b': out += "\\b"; break;
                case '\t': out += "\\t"; break;
                case '\n': out += "\\n"; break;
                case '\f': out += "\\f"; break;
                case '\r': out += "\\r"; break;
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                default:
                    if (b <= 0x1F) {
                        out += "\\u00";
                        out += HEX[b >> 4];
                        out += HEX[b & 15];
                    } else {
                        out += static_cast<char>(b);
                    }
                }
            } else {
                out += static_cast<char>(b);
            }
            pending = 0;
            lastAccept = out.size();
            break;
        case Utf8Step::Reject:
            // For E2 41, the E2 is already copied when 41 is rejected: it is cut off, U+FFFD takes
            // its place, and 41 is read again as "A". A byte rejected with nothing pending must
            // not be read again, or the loop would never end.
            if (pending > 0) --i;
            out.resize(lastAccept);
            out += REPLACEMENT;
            lastAccept = out.size();
            pending = 0;
            state = {};
            break;
        case Utf8Step::Incomplete:
            out += static_cast<char>(b);
            ++pending;
            break;
        }
    }
    // The text ended inside a sequence, so its copied bytes give way to one U+FFFD.
    if (state.remaining != 0) {
        out.resize(lastAccept);
        out += REPLACEMENT;
    }
    out += '"';
}

void AppendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // The library's own conversion expects a finite value, hence the check above. It writes no
    // terminator, so the length comes from the returned end.
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// Any negative indent means compact output on one line; 0 still breaks lines but adds no spaces.
JsonTextVisitor::JsonTextVisitor(std::string& o, int i) : out(o), indent(i < 0 ? -1 : i) {
    out += '{';
    levels.push_back(Level{false});
}

JsonTextVisitor::~JsonTextVisitor() { Finish(); }

// Calling it again adds nothing, as the stack is then empty. No field may be visited afterwards,
// because Key reads levels.back().
void JsonTextVisitor::Finish() {
    while (!levels.empty())
        Close();
}

// Starts an item in the innermost level. With indent 2, a root field gets 2 spaces and an item one
// level deeper gets 4. Array items get no name.
void JsonTextVisitor::Key(const char* name) {
    Level& top = levels.back();
    if (top.count++ > 0) out += ',';
    if (indent >= 0) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent) * levels.size(), ' ');
    }
    if (!top.isArray) {
        AppendJsonString(out, name ? name : "");
        out += indent >= 0 ? ": " : ":";
    }
}

void JsonTextVisitor::Open(const char* name, bool isArray) {
    Key(name);
    out += isArray ? '[' : '{';
    levels.push_back(Level{isArray});
}

void JsonTextVisitor::Close() {
    Level level = levels.back();
    // Popped before indenting, so the closing bracket lines up with the line that opened it. An
    // empty level stays together as {} or [].
    levels.pop_back();
    if (level.count > 0 && indent >= 0) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent) * levels.size(), ' ');
    }
    out += level.isArray ? ']' : '}';
}

void JsonTextVisitor::Floats(const char* name, const float* v, int n) {
    Open(name, true);
    for (int i = 0; i < n; ++i) {
        Key(nullptr);
        AppendJsonNumber(out, Shortest(v[i]));
    }
    Close();
}

void JsonTextVisitor::Value(const char* name, bool& v) {
    Key(name);
    out += v ? "true" : "false";
}

void JsonTextVisitor::Value(const char* name, int& v) {
    Key(name);
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void JsonTextVisitor::Value(const char* name, std::int64_t& v) {
    Key(name);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void JsonTextVisitor::Value(const char* name, float& v) {
    Key(name);
    AppendJsonNumber(out, Shortest(v));
}

void JsonTextVisitor::Value(const char* name, double& v) {
    Key(name);
    AppendJsonNumber(out, v);
}

void JsonTextVisitor::Value(const char* name, std::string& v) {
    Key(name);
    AppendJsonString(out, v);
}

void JsonTextVisitor::Value(const char* name, Vector2& v) {
    const float f[] = {v.x, v.y};
    Floats(name, f, 2);
}

void JsonTextVisitor::Value(const char* name, Vector3& v) {
    const float f[] = {v.x, v.y, v.z};
    Floats(name, f, 3);
}

void JsonTextVisitor::Value(const char* name, Vector4& v) {
    const float f[] = {v.x, v.y, v.z, v.w};
    Floats(name, f, 4);
}

void JsonTextVisitor::Value(const char* name, Quaternion& v) {
    Vector3 e = Rotation::EulerAngles(v);
    // Snap rounding noise (89.99999 → 90) so authored files stay readable.
    for (int i = 0; i < 3; ++i) {
        float r = std::round(e[i] * 1000.0f) / 1000.0f;
        // Angles are in degrees, kept to three decimals. 359.9999 rounds to 360 and is written as
        // 0, the same rotation.
        e[i] = std::fabs(r - 360.0f) < 1e-3f || r == 0.0f ? 0.0f : r; // no -0
    }
    const float f[] = {e.x, e.y, e.z};
    Floats(name, f, 3);
}

void JsonTextVisitor::EnumValue(const char* name, int& v, const EnumNames* names) {
    if (names && v >= 0 && v < names->count) {
        Key(name);
        AppendJsonString(out, names->names[v]);
    } else {
        // Without a name for the value the number is written instead. Value calls Key itself, so
        // Key must not run before this.
        Value(name, v);
    }
}

void JsonTextVisitor::Reference(const char* name, Object*& target, Acceptor, const char*) {
    // A reference is written as {"asset": path}. Null, an object that isn't an Asset and an asset
    // with an empty path all become null.
    if (auto* a = dynamic_cast<Asset*>(target); a && !a->AssetPath().empty()) {
        Open(name, false);
        Key("asset");
        AppendJsonString(out, a->AssetPath());
        Close();
    } else {
        Key(name);
        out += "null";
    }
}

bool JsonTextVisitor::BeginRecord(const char* name) {
    Open(name, false);
    return true;
}

void JsonTextVisitor::EndRecord() {
    // The root level is left for Finish to close.
    if (levels.size() > 1) Close();
}

bool JsonTextVisitor::BeginList(const char* name, std::size_t&) {
    Open(name, true);
    return true;
}

void JsonTextVisitor::EndList() {
    if (levels.size() > 1) Close();
}

} // namespace Engine::ContentDetail
