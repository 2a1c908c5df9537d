// Internal to the content module: the field visitor from JSON documents to fields.
//
//   JsonLoadVisitor  JSON → fields (missing members keep their values, errors are reported
//                    with file:line:column and the loading goes on with the next field)
//   (fields → JSON text is JsonTextVisitor, JsonTextWriter.h)
//
// Formats: Vector2/3/4 as arrays; a Vector4 (Color) also as "#rrggbb" / "#rrggbbaa";
// Quaternion as Euler degrees [x, y, z] (or {"x","y","z","w"}); enums by name when the type
// has names (an int is accepted too); references as {"ref": "<id>"} (with an optional
// "component": "<type>"), {"asset": "<name>"} or null.
#pragma once

#include "platform/content/detail/SourceText.h"
#include "platform/core/Fields.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Engine::ContentDetail {

using Json = nlohmann::ordered_json;

struct LoadContext {
    const SourceText* source = nullptr; // where positions come from; null: no positions
    ErrorSink errors;                   // receives each finished line; null: Log::Error
    // {"ref": id} (component: the optional "component" member). Null plus `whyNot` when it
    // cannot be resolved. Unset: references to objects are not allowed in this document.
    std::function<Object*(const std::string& id, const std::string* component, std::string& whyNot)> resolveRef;
    // {"asset": name}. Unset: asset references are not allowed here.
    std::function<Object*(const std::string& name, std::string& whyNot)> resolveAsset;
    bool reportUnknownMembers = false; // the validator's typo check
    int errorCount = 0;

    void Report(const JsonPath& at, const std::string& message);
};

// Describes an object for messages: `object "Player"`, `asset "Database" (Framework.DatabaseConfig)`.
std::string DescribeObject(const Object* o);

class JsonLoadVisitor final : public FieldVisitor {
public:
    // `fields` is the object whose members are the fields; `at` is its path in the document;
    // `subject` prefixes messages ("Player/Axe: Framework.Weapon").
    JsonLoadVisitor(const Json& fields, JsonPath at, LoadContext& context, std::string subject = {});
    ~JsonLoadVisitor() override;

    Mode GetMode() const override { return Mode::Load; }
    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, std::int64_t& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override;
    void Value(const char* name, Vector4& v) override;
    void Value(const char* name, Quaternion& v) override;
    void EnumValue(const char* name, int& v, const EnumNames* names) override;
    void GuidValue(const char* name, std::string& v) override;
    void Reference(const char* name, Object*& target, Acceptor accept, const char* typeName) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, std::size_t& count) override;
    void EndList() override;

private:
    struct Frame {
        const Json* node;
        bool isArray;
        std::size_t next = 0;
        std::size_t pathSize = 0;         // path length of this frame's node
        std::vector<std::string> visited; // member names asked for (unknown-member check)
    };
    // The JSON value of the next field; null when the member is absent. Pushes its segment.
    const Json* Enter(const char* name);
    void Leave() { path.pop_back(); }
    void Fail(const std::string& what);
    std::string Label() const;
    void PopFrame();
    bool Integer(const Json& j, std::int64_t lo, std::int64_t hi, std::int64_t& out);
    bool Numbers(const Json& j, float* out, int n);

    LoadContext& context;
    std::string subject;
    JsonPath path;
    std::size_t basePathSize;
    std::vector<Frame> frames;
};

// nlohmann parse error text without its "[json.exception...] parse error at ...: " prefix and
// without the quote of the text last read (so no part of a file's text reaches a log line).
std::string ParseErrorText(const char* what);
// Parses `text`; on failure reports "name:line:column: message" (line and column computed from
// the parser's byte position) and returns false. A text nested deeper than MAX_JSON_DEPTH
// (JsonNesting.h) is refused before parsing.
bool ParseJson(const SourceText& source, Json& out, const ErrorSink& errors);

} // namespace Engine::ContentDetail
