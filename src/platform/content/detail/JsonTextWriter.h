// Internal to the content module: fields → JSON text in one pass, with no tree in between.
//
// The text is byte for byte what the JSON library's own dump of the same members gives
// (indented by `indent` spaces, or compact with indent < 0): members in field order, strings
// escaped the same way (invalid UTF-8 replaced by U+FFFD), floats in their shortest form, so
// stored files do not change when the writer does. Formats of values as in JsonVisitors.h.
#pragma once

#include "platform/core/Fields.h"

#include <string>
#include <vector>

namespace Engine::ContentDetail {

class JsonTextVisitor final : public FieldVisitor {
public:
    // Appends one JSON object (the visited fields are its members) to `out`; the object closes
    // when Finish is called or the visitor ends.
    JsonTextVisitor(std::string& out, int indent);
    ~JsonTextVisitor() override;
    void Finish();

    Mode GetMode() const override { return Mode::Save; }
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
    void Reference(const char* name, Object*& target, Acceptor accept, const char* typeName) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, std::size_t& count) override;
    void EndList() override;

private:
    struct Level {
        bool isArray = false;
        std::size_t count = 0;
    };
    // Separator, line break and indentation, then the member's name: the start of a value.
    void Key(const char* name);
    void Open(const char* name, bool isArray);
    void Close();
    void Number(double v);
    void Floats(const char* name, const float* v, int n);

    // The open objects and arrays. Records nest a few levels deep, so they sit in the visitor
    // itself and a text written into a reused buffer allocates nothing; deeper ones spill over.
    class LevelStack {
    public:
        void push_back(Level level) {
            if (n < INLINE)
                inlineLevels[n] = level;
            else
                spill.push_back(level);
            ++n;
        }
        Level& back() { return n <= INLINE ? inlineLevels[n - 1] : spill.back(); }
        void pop_back() {
            if (n > INLINE) spill.pop_back();
            --n;
        }
        std::size_t size() const { return n; }
        bool empty() const { return n == 0; }

    private:
        static constexpr std::size_t INLINE = 16;
        Level inlineLevels[INLINE] = {};
        std::vector<Level> spill;
        std::size_t n = 0;
    };

    std::string& out;
    int indent;
    LevelStack levels;
};

// A JSON string literal of `s`, quotes included, appended to `out`.
void AppendJsonString(std::string& out, std::string_view s);
// A JSON number of `v` ("null" when it is not finite), appended to `out`.
void AppendJsonNumber(std::string& out, double v);

} // namespace Engine::ContentDetail
