/*
 * Copies an object's fields to another object by way of a flat tape of typed values. RecordFields
 * runs the source's Fields with a Recorder, which appends one entry for each value, enum,
 * reference and list start. PlayFields runs the target's Fields with a Player, which takes the
 * entries back from the front. Order and type decide whether the two match; a field's name serves
 * just for the error text. The first mismatch stops all further copying.
 */
#include "platform/content/detail/FieldTape.h"

namespace Engine::ContentDetail {
namespace {

class Recorder final : public FieldVisitor {
public:
    explicit Recorder(Tape& t) : tape(t) {}
    Mode GetMode() const override { return Mode::Save; }
    void Value(const char*, bool& v) override { tape.emplace_back(v); }
    void Value(const char*, int& v) override { tape.emplace_back(v); }
    void Value(const char*, std::int64_t& v) override { tape.emplace_back(v); }
    void Value(const char*, float& v) override { tape.emplace_back(v); }
    void Value(const char*, double& v) override { tape.emplace_back(v); }
    void Value(const char*, std::string& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector2& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector3& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector4& v) override { tape.emplace_back(v); }
    void Value(const char*, Quaternion& v) override { tape.emplace_back(v); }
    // The TapeEnum wrapper gives enums their own alternative in the variant, so an enum entry
    // can't be taken by a plain int field.
    void EnumValue(const char*, int& v, const EnumNames*) override { tape.emplace_back(TapeEnum{v}); }
    void Reference(const char*, Object*& target, Acceptor, const char*) override { tape.emplace_back(TapeRef{target}); }
    // Records leave no entry: their fields follow inline, and Player::BeginRecord takes nothing
    // either.
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    bool BeginList(const char*, std::size_t& count) override {
        tape.emplace_back(TapeList{count});
        return true;
    }
    void EndList() override {}

private:
    Tape& tape;
};

class Player final : public FieldVisitor {
public:
    Player(const Tape& t, const std::function<Object*(Object*)>& r) : tape(t), remap(r) {}
    Mode GetMode() const override { return Mode::Load; }
    void Value(const char* n, bool& v) override { Take(n, v); }
    void Value(const char* n, int& v) override { Take(n, v); }
    void Value(const char* n, std::int64_t& v) override { Take(n, v); }
    void Value(const char* n, float& v) override { Take(n, v); }
    void Value(const char* n, double& v) override { Take(n, v); }
    void Value(const char* n, std::string& v) override { Take(n, v); }
    void Value(const char* n, Vector2& v) override { Take(n, v); }
    void Value(const char* n, Vector3& v) override { Take(n, v); }
    void Value(const char* n, Vector4& v) override { Take(n, v); }
    void Value(const char* n, Quaternion& v) override { Take(n, v); }
    void EnumValue(const char* n, int& v, const EnumNames*) override {
        TapeEnum e{v};
        // On a mismatch v keeps the value it had.
        if (Take(n, e)) v = e.value;
    }
    void Reference(const char* n, Object*& target, Acceptor accept, const char*) override {
        TapeRef r{nullptr};
        if (!Take(n, r)) return;
        // An empty remap keeps the original pointer. A non-empty one is also called for null
        // targets, while accept is skipped for null.
        Object* mapped = remap ? remap(r.target) : r.target;
        target = mapped && accept ? accept(mapped) : mapped;
    }
    bool BeginRecord(const char*) override { return !broken; }
    void EndRecord() override {}
    bool BeginList(const char* n, std::size_t& count) override {
        TapeList l{0};
        if (!Take(n, l)) return false;
        count = l.count;
        return true;
    }
    void EndList() override {}

    bool broken = false;
    std::string brokenAt;
    std::size_t pos = 0;

private:
    // Takes the next entry if it holds exactly T. With a tape of int, float and a target asking
    // for int, string, the second call finds the float, sets broken and leaves pos at 1. Fields
    // filled before that keep their new values.
    template <class T>
    bool Take(const char* name, T& out) {
        if (broken) return false;
        if (pos >= tape.size() || !std::holds_alternative<T>(tape[pos])) {
            broken = true;
            brokenAt = name ? name : "(list element)";
            return false;
        }
        out = std::get<T>(tape[pos++]);
        return true;
    }
    const Tape& tape;
    const std::function<Object*(Object*)>& remap;
};

} // namespace

// Appends without clearing, and playback starts at entry 0, so the tape should come in empty.
void RecordFields(Object& source, Tape& tape) {
    Recorder r(tape);
    source.Fields(r);
}

bool PlayFields(Object& target, const Tape& tape, const std::function<Object*(Object*)>& remap,
                const std::function<void(const std::string&)>& onError) {
    Player p(tape, remap);
    target.Fields(p);
    // The size check catches a target that visits too little: 5 entries with 4 taken leaves pos at
    // 4 and fails although nothing was broken.
    if (!p.broken && p.pos == tape.size()) return true;
    if (onError)
        onError(p.broken ? "its fields differ from the original's at \"" + p.brokenAt + "\""
                         : "its fields differ from the original's (fewer fields visited)");
    return false;
}

} // namespace Engine::ContentDetail
