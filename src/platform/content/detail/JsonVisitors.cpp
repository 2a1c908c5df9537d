/*
 * Turns JSON text into field values: ParseJson produces a document, and JsonLoadVisitor answers
 * the fields' requests for members from it. A stack of frames holds the open objects and arrays,
 * while `path` holds the position in the document; Enter pushes a segment and Leave pops it, so
 * the two must stay paired. An absent member leaves its field alone, and one of the wrong kind is
 * reported through LoadContext without stopping the visit. The document and the context must
 * outlive the visitor, which keeps pointers and references to them.
 */
#include "platform/content/detail/JsonVisitors.h"

#include "platform/content/Guid.h"
#include "platform/core/Asset.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Engine::ContentDetail {

// ---- context -------------------------------------------------------------------------------
void LoadContext::Report(const JsonPath& at, const std::string& message) {
    // Counted before a sink is chosen, so errorCount grows whether or not `errors` is set.
    errorCount++;
    std::string line = source ? source->Format(at, message) : message;
    if (errors)
        errors(line);
    else
        Log::Error(line);
}

// The tests run in order and fall through to the bare type name. typeid(*o) gives the dynamic
// type, so a derived asset or component appears under its own type and not its base's.
std::string DescribeObject(const Object* o) {
    if (!o) return "nothing";
    if (auto* go = dynamic_cast<const GameObject*>(o)) return "object \"" + go->GetName() + "\"";
    if (auto* a = dynamic_cast<const Asset*>(o))
        return "asset \"" + a->AssetPath() + "\" (" + TypeNameOf(typeid(*o)) + ")";
    if (auto* c = dynamic_cast<const Component*>(o))
        return TypeNameOf(typeid(*o)) + " on object \"" + c->GetName() + "\"";
    return TypeNameOf(typeid(*o));
}

// Cuts the bracketed library tag, then the "parse error at ..." part up to the first ": ", then
// the quoted text. What is left of "syntax error; last read: 'ab'; expected ']'" is "syntax error;
// expected ']'". A message without one of these parts skips that cut.
std::string ParseErrorText(const char* what) {
    std::string s = what ? what : "";
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
    if (auto close = s.find("] "); close != std::string::npos && s.rfind("[json.exception", 0) == 0)
        s = s.substr(close + 2);
    if (s.rfind("parse error", 0) == 0)
        if (auto colon = s.find(": "); colon != std::string::npos) s = s.substr(colon + 2);
    // The parser quotes the text it last read; the file may hold a secret (a token), and the
    // line and column already say where the fault is.
    const std::string quoted = "; last read: '";
    if (auto from = s.find(quoted); from != std::string::npos) {
        // Searched from the end, since the quoted text may itself contain these characters. In the
        // example above `from` is 12 and the match is at 28, so 17 characters go: the closing
        // quote is removed and "; expected" stays. Without a match behind the opening quote, the
        // rest of the message is dropped.
        auto expected = s.rfind("'; expected ");
        if (expected != std::string::npos && expected >= from + quoted.size())
            s.erase(from, expected + 1 - from);
        else
            s.erase(from);
    }
    return s;
}

// `out` is assigned only after a successful parse; on failure it keeps what it held.
bool ParseJson(const SourceText& source, Json& out, const ErrorSink& errors) {
    auto report = [&](std::size_t offset, const std::string& what) {
        std::string line = source.Format(LineColumnOf(source.Text(), offset), what);
        if (errors)
            errors(line);
        else
            Log::Error(line);
    };
    // The scan yields an offset into the text, or npos when the depth is within the limit, so this
    // failure gets a line and column just like a syntax error.
    if (std::size_t at = FindTooDeepNesting(source.Text()); at != std::string::npos) {
        report(at, "arrays and objects nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
        return false;
    }
    // parse_error derives from Json::exception, so its handler has to come first; the other way
    // round, syntax errors would lose their position.
    try {
        out = Json::parse(source.Text());
        return true;
    } catch (const Json::parse_error& e) {
        // `byte` counts the characters read, the failing one included.
        report(e.byte > 0 ? e.byte - 1 : 0, ParseErrorText(e.what()));
        return false;
    } catch (const Json::exception&) {
        // A number past the range of a double: the library names no position (and its message
        // quotes the text, which is not repeated here).
        report(0, "a number too large to read");
        return false;
    }
}

// ---- load ----------------------------------------------------------------------------------
JsonLoadVisitor::JsonLoadVisitor(const Json& fields, JsonPath at, LoadContext& ctx, std::string subj)
    : context(ctx), subject(std::move(subj)), path(std::move(at)), basePathSize(path.size()) {
    // The root frame. Its path length equals basePathSize, the part of the path that Label leaves
    // out.
    frames.push_back(Frame{&fields, false, 0, path.size(), {}});
    if (!fields.is_object()) {
        // With a null node Enter finds nothing, so the fields keep their values and the wrong
        // shape is reported once, not once per field.
        frames.back().node = nullptr;
        Fail("expected an object of fields");
    }
}

// Closes the frames still open, the root one included. Unknown members of the root are therefore
// reported only when the visitor is destroyed.
JsonLoadVisitor::~JsonLoadVisitor() {
    while (!frames.empty())
        PopFrame();
}

// Writes the path below the visitor's starting point the way a programmer would: the segments
// "slots", "2", "name" become "slots[2].name". Empty while the visitor stands on its root.
std::string JsonLoadVisitor::Label() const {
    std::string out;
    for (std::size_t i = basePathSize; i < path.size(); ++i) {
        const std::string& s = path[i];
        // A segment made of digits counts as a list index, so an object member named "7" is shown
        // as [7] too.
        bool index = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        if (index)
            out += "[" + s + "]";
        else
            out += (out.empty() ? "" : ".") + s;
    }
    return out;
}

// Yields text such as: Player/Axe: field "slots[2].name": expected a string. An empty subject or
// label drops its part. Call it before Leave, while the path still leads to the faulty value.
void JsonLoadVisitor::Fail(const std::string& what) {
    std::string label = Label();
    std::string message = subject.empty() ? "" : subject + ": ";
    if (!label.empty()) message += "field \"" + label + "\": ";
    context.Report(path, message + what);
}

// A non-null result has pushed one path segment, which the caller must remove with Leave, or
// through EndRecord or EndList after a successful Begin. A null result has pushed nothing, so the
// caller just returns.
const Json* JsonLoadVisitor::Enter(const char* name) {
    Frame& f = frames.back();
    if (!f.node) return nullptr;
    if (f.isArray) {
        // Inside an array the name is ignored and each call takes the next element; reading past
        // the end gives null, as an absent member does.
        std::size_t index = f.next++;
        if (index >= f.node->size()) return nullptr;
        path.push_back(std::to_string(index));
        return &(*f.node)[index];
    }
    if (!name) return nullptr;
    // The names serve only the check in PopFrame, so without that check no strings are copied.
    if (context.reportUnknownMembers) f.visited.emplace_back(name);
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    path.push_back(name);
    return &*it;
}

// Closes the innermost frame. When the check is on, members of an object that no field asked for
// are reported first, while the frame still knows its node and the visited names.
void JsonLoadVisitor::PopFrame() {
    Frame& f = frames.back();
    if (context.reportUnknownMembers && f.node && !f.isArray) {
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            bool known = false;
            for (auto& v : f.visited)
                if (v == it.key()) {
                    known = true;
                    break;
                }
            if (!known) {
                // Cuts the path back to this frame's node before adding the key, so that the
                // message points at the unknown member itself.
                path.resize(f.pathSize);
                path.push_back(it.key());
                Fail("unknown field");
                path.pop_back();
            }
        }
    }
    // The path still ends with the segment that led into this frame; EndRecord and EndList take
    // that one off with Leave.
    path.resize(f.pathSize);
    frames.pop_back();
}

// Accepts whole numbers in either notation: 3 and 3.0 pass, 3.5 is refused. `out` may already be
// written when the range test fails, so callers use it only after a true result.
bool JsonLoadVisitor::Integer(const Json& j, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        // The library parses non-negative integers as unsigned. Comparing before the cast keeps
        // values above INT64_MAX from turning negative. The lower bound needs no test here,
        // because the callers pass a negative `lo`.
        if (u > static_cast<std::uint64_t>(hi)) {
            Fail("integer out of range");
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
               std::fabs(j.get<double>()) < 9.0e18) {
        // The 9.0e18 limit lies below 2^63 (about 9.22e18), so this cast cannot overflow.
        out = static_cast<std::int64_t>(j.get<double>());
    } else {
        Fail("expected an integer");
        return false;
    }
    if (out < lo || out > hi) {
        Fail("integer out of range");
        return false;
    }
    return true;
}

// Needs exactly `n` elements, and checks them all before writing, so `out` is either filled
// completely or left untouched.
bool JsonLoadVisitor::Numbers(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        Fail("expected an array of " + std::to_string(n) + " numbers");
        return false;
    }
    for (int i = 0; i < n; ++i)
        if (!j[static_cast<std::size_t>(i)].is_number()) {
            Fail("expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
    for (int i = 0; i < n; ++i)
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    return true;
}

// The pattern of the other overloads too: leave at once when the member is absent, change `v` only
// if the JSON kind fits, and call Leave on each path after a successful Enter.
void JsonLoadVisitor::Value(const char* name, bool& v) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_boolean())
        v = j->get<bool>();
    else
        Fail("expected true or false");
    Leave();
}

void JsonLoadVisitor::Value(const char* name, int& v) {
    const Json* j = Enter(name);
    if (!j) return;
    std::int64_t x = 0;
    if (Integer(*j, INT_MIN, INT_MAX, x)) v = static_cast<int>(x);
    Leave();
}

void JsonLoadVisitor::Value(const char* name, std::int64_t& v) {
    const Json* j = Enter(name);
    if (!j) return;
    std::int64_t x = 0;
    // With the full range as limits, 9223372036854775807 is read, while 9223372036854775808 is
    // refused in the unsigned branch of Integer.
    if (Integer(*j, INT64_MIN, INT64_MAX, x)) v = x;
    Leave();
}

void JsonLoadVisitor::Value(const char* name, float& v) {
    const Json* j = Enter(name);
    if (!j) return;
    // is_number holds for integers as well, so 2 is accepted like 2.0.
    if (j->is_number())
        v = j->get<float>();
    else
        Fail("expected a number");
    Leave();
}

void JsonLoadVisitor::Value(const char* name, double& v) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_number())
        v = j->get<double>();
    else
        Fail("expected a number");
    Leave();
}

void JsonLoadVisitor::Value(const char* name, std::string& v) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_string())
        v = j->get<std::string>();
    else if (j->is_null())
        v.clear(); // strings are never null in this engine
    else
        Fail("expected a string");
    Leave();
}

void JsonLoadVisitor::Value(const char* name, Vector2& v) {
    const Json* j = Enter(name);
    if (!j) return;
    float f[2];
    if (Numbers(*j, f, 2)) v = Vector2(f[0], f[1]);
    Leave();
}

void JsonLoadVisitor::Value(const char* name, Vector3& v) {
    const Json* j = Enter(name);
    if (!j) return;
    float f[3];
    if (Numbers(*j, f, 3)) v = Vector3(f[0], f[1], f[2]);
    Leave();
}

void JsonLoadVisitor::Value(const char* name, Vector4& v) {
    const Json* j = Enter(name);
    if (!j) return;
    // Strings go to the colour parser and everything else to Numbers, which reports a wrong shape
    // itself.
    if (j->is_string()) {
        Color c;
        if (ParseHexColor(j->get_ref<const std::string&>().c_str(), c))
            v = c;
        else
            Fail("expected \"#rrggbb\", \"#rrggbbaa\" or an array of 4 numbers");
    } else {
        float f[4];
        if (Numbers(*j, f, 4)) v = Vector4(f[0], f[1], f[2], f[3]);
    }
    Leave();
}

void JsonLoadVisitor::Value(const char* name, Quaternion& v) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_object()) {
        float q[4];
        const char* keys[4] = {"x", "y", "z", "w"};
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            // The loop ends at the first key that is missing or not a number; `q` is used only
            // once all four are read.
            auto it = j->find(keys[i]);
            ok = it != j->end() && it->is_number();
            if (ok) q[i] = it->get<float>();
        }
        if (ok) {
            // The constructor takes w first, while the keys are read in x, y, z, w order. The
            // result is normalised: (0, 0, 0, 2) has length 2 and becomes w = 1. A length near
            // zero gives the identity, since dividing by it would give no usable rotation.
            Quaternion r(q[3], q[0], q[1], q[2]);
            float len = glm::length(r);
            v = len > 1e-6f ? r / len : IdentityRotation();
        } else {
            Fail("expected Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}");
        }
    } else {
        float e[3];
        // The size is tested here so that a wrong shape gets the message naming both accepted
        // forms; Numbers is then left to check the elements.
        if (j->is_array() && j->size() == 3) {
            if (Numbers(*j, e, 3)) v = Rotation::Euler(e[0], e[1], e[2]);
        } else {
            Fail("expected Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}");
        }
    }
    Leave();
}

void JsonLoadVisitor::EnumValue(const char* name, int& v, const EnumNames* names) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        bool found = false;
        if (names)
            for (int i = 0; i < names->count; ++i)
                if (s == names->names[i]) {
                    // The stored value is the position in the name table, so the table's order
                    // must match the enum's values. The comparison is exact, case included.
                    v = i;
                    found = true;
                    break;
                }
        if (!found) {
            std::string allowed;
            if (names)
                for (int i = 0; i < names->count; ++i)
                    allowed += (i ? ", " : "") + std::string(names->names[i]);
            Fail("unknown value \"" + s + "\"" +
                 (allowed.empty() ? " (this enum has no names)" : " (one of " + allowed + ")"));
        }
    } else {
        std::int64_t x = 0;
        if (Integer(*j, INT_MIN, INT_MAX, x)) {
            // With three names, 0 to 2 are accepted and 3 is refused with "(0..2)" in the message.
            // Without a name table any int passes.
            if (names && (x < 0 || x >= names->count))
                Fail("value " + std::to_string(x) + " is outside the enum (0.." + std::to_string(names->count - 1) +
                     ")");
            else
                v = static_cast<int>(x);
        }
    }
    Leave();
}

void JsonLoadVisitor::GuidValue(const char* name, std::string& v) {
    const Json* j = Enter(name);
    if (!j) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        if (!s.empty() && !IsGuidForm(s)) Fail("\"" + s + "\" is not a GUID in its 36-character lower-case form");
        v = s;
    } else if (j->is_null()) {
        v.clear();
    } else {
        Fail("expected a GUID string");
    }
    Leave();
}

void JsonLoadVisitor::Reference(const char* name, Object*& target, Acceptor accept, const char* typeName) {
    const Json* j = Enter(name);
    if (!j) return;
    // Cleared as soon as the member is present, so null or a failed lookup ends in a null target,
    // while an absent member keeps the old one.
    target = nullptr;
    Object* found = nullptr;
    std::string why;
    std::string shown;
    if (j->is_null()) {
        Leave();
        return;
    }
    auto ref = j->is_object() ? j->find("ref") : j->end();
    auto asset = j->is_object() ? j->find("asset") : j->end();
    // is_object comes first, so a non-object goes straight to the final error. A string "ref" wins
    // when "asset" is present too.
    if (j->is_object() && ref != j->end() && ref->is_string()) {
        const std::string& id = ref->get_ref<const std::string&>();
        shown = "{\"ref\": \"" + id + "\"}";
        std::string componentName;
        const std::string* component = nullptr;
        if (auto c = j->find("component"); c != j->end()) {
            if (!c->is_string()) {
                Fail("\"component\" must be a type name");
                Leave();
                return;
            }
            componentName = c->get<std::string>();
            // Stays null when there is no "component" member, which tells the resolver to return
            // what the id itself names.
            component = &componentName;
        }
        if (!context.resolveRef)
            why = "references to objects are only possible inside scene and prefab files";
        else
            found = context.resolveRef(id, component, why);
    } else if (j->is_object() && asset != j->end() && asset->is_string()) {
        const std::string& assetName = asset->get_ref<const std::string&>();
        shown = "{\"asset\": \"" + assetName + "\"}";
        if (!context.resolveAsset)
            why = "asset references are not possible here";
        else
            found = context.resolveAsset(assetName, why);
    } else {
        Fail("expected {\"ref\": \"<id>\"}, {\"asset\": \"<name>\"} or null");
        Leave();
        return;
    }
    if (!found) {
        Fail(shown + ": " + (why.empty() ? "not found" : why));
        Leave();
        return;
    }
    // The pointer that `accept` returns is the one stored, not `found`; a null from it means the
    // object is of the wrong type. Without an acceptor any object will do.
    Object* fit = accept ? accept(found) : found;
    if (!fit) {
        Fail(shown + " is " + DescribeObject(found) + ", not a " + (typeName ? typeName : "fitting object"));
        Leave();
        return;
    }
    target = fit;
    Leave();
}

bool JsonLoadVisitor::BeginRecord(const char* name) {
    const Json* j = Enter(name);
    if (!j) return false;
    if (!j->is_object()) {
        Fail("expected an object");
        Leave();
        return false;
    }
    // The segment pushed by Enter stays on the path until EndRecord, so errors inside the record
    // carry its name. After a false result there is no frame, and EndRecord must not be called.
    frames.push_back(Frame{j, false, 0, path.size(), {}});
    return true;
}

void JsonLoadVisitor::EndRecord() {
    // The root frame belongs to the destructor, so an End without a matching Begin does nothing
    // here.
    if (frames.size() <= 1) return;
    PopFrame();
    Leave();
}

bool JsonLoadVisitor::BeginList(const char* name, std::size_t& count) {
    const Json* j = Enter(name);
    if (!j) return false;
    if (!j->is_array()) {
        Fail("expected an array");
        Leave();
        return false;
    }
    // Set only on success. The caller then reads the elements one after another, each through a
    // single Value, Begin or similar call, as Enter advances by one per call.
    count = j->size();
    frames.push_back(Frame{j, true, 0, path.size(), {}});
    return true;
}

void JsonLoadVisitor::EndList() {
    if (frames.size() <= 1) return;
    PopFrame();
    Leave();
}

} // namespace Engine::ContentDetail
