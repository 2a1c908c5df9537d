// Internal to the content module: a visitor that only looks at fields (the validator's checks
// of required references and GUIDs on loaded objects). Labels are field paths such as
// "weapons[2].icon".
#pragma once

#include "platform/core/Fields.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::ContentDetail {

class InspectVisitor final : public FieldVisitor {
public:
    std::function<void(const std::string& label, Object* target, bool required)> onReference;
    std::function<void(const std::string& label, const std::string& value)> onGuid;

    Mode GetMode() const override { return Mode::Inspect; }
    void Value(const char* name, bool&) override { Label(name); }
    void Value(const char* name, int&) override { Label(name); }
    void Value(const char* name, std::int64_t&) override { Label(name); }
    void Value(const char* name, float&) override { Label(name); }
    void Value(const char* name, double&) override { Label(name); }
    void Value(const char* name, std::string&) override { Label(name); }
    void Value(const char* name, Vector2&) override { Label(name); }
    void Value(const char* name, Vector3&) override { Label(name); }
    void Value(const char* name, Vector4&) override { Label(name); }
    void Value(const char* name, Quaternion&) override { Label(name); }
    void EnumValue(const char* name, int&, const EnumNames*) override { Label(name); }
    void GuidValue(const char* name, std::string& v) override;
    void Reference(const char* name, Object*& target, Acceptor, const char*) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, std::size_t& count) override;
    void EndList() override;
    void RequireNext() override { requireNext = true; }

private:
    struct Frame {
        std::string label;
        bool isList = false;
        std::size_t next = 0;
        bool requiredElements = false;
    };
    // Label of the next field; consumes the required mark into `required`.
    std::string Label(const char* name, bool* required = nullptr);

    std::vector<Frame> frames{Frame{}};
    bool requireNext = false;
};

} // namespace Engine::ContentDetail
