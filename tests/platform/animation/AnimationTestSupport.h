// Shared fixtures of the animation tests: a world on a fake clock with a small model
// (Model/Body/ArmL, Model/Body/ArmR, Model/Legs), clips built in code, a receiver that records
// the animation events it gets, and a JSON field reader and writer so tests can load assets
// from the text an author writes.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Core.h"
#include "platform/core/CoreTestSupport.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AnimationTest {

using namespace Engine;

// Records "function@time" for every event (time of the frame, in ms of world time).
class EventRecorder : public Component, public IAnimationEventReceiver {
public:
    // Function names in order of delivery; Count and Joined work on this list.
    std::vector<std::string> calls;
    // Addresses, not copies, so they are usable only while the delivered events still exist.
    std::vector<const AnimationEvent*> events;
    std::vector<std::string> handles; // functions this receiver takes; empty: all
    // An event outside a non-empty handles list is refused with false and leaves no trace in
    // either list.
    bool OnAnimationEvent(const AnimationEvent& e, const AnimationClip&) override {
        if (!handles.empty() && std::find(handles.begin(), handles.end(), e.function) == handles.end()) return false;
        calls.push_back(e.function);
        events.push_back(&e);
        return true;
    }
    int Count(const std::string& f) const { return static_cast<int>(std::count(calls.begin(), calls.end(), f)); }
    // Puts a space between names but none in front, so a test can compare the whole sequence with
    // one string.
    std::string Joined() const {
        std::string out;
        for (auto& c : calls) out += (out.empty() ? "" : " ") + c;
        return out;
    }
};

struct AnimationFixture : EngineTest::WorldFixture {
    GameObject* model = nullptr;
    Transform* body = nullptr;
    Transform* armL = nullptr;
    Transform* armR = nullptr;
    Transform* legs = nullptr;
    // Owns what NewAsset creates. Growing the vector moves the owners and not the objects, so the
    // raw pointers handed out stay valid as long as the fixture.
    std::vector<std::unique_ptr<Object>> assets;

    // The hierarchy is built here so that members and test bodies of derived fixtures can rely on
    // it. Clips address these objects by name path, so renaming one breaks the curves that use it.
    AnimationFixture() {
        model = world->CreateGameObject("Model");
        body = GameObject::CreateChild(model->transform, "Body")->transform;
        armL = GameObject::CreateChild(body, "ArmL")->transform;
        armR = GameObject::CreateChild(body, "ArmR")->transform;
        legs = GameObject::CreateChild(model->transform, "Legs")->transform;
        armL->SetLocalPosition({-0.3f, 0.5f, 0});
    }

    template <class T> T* NewAsset(const std::string& name) {
        auto owned = std::make_unique<T>();
        owned->SetName(name);
        // Taken before the move, which leaves the owner empty.
        T* raw = owned.get();
        assets.push_back(std::move(owned));
        return raw;
    }
    // A clip that moves `path` along x from `from` to `to` over its length.
    AnimationClip* SlideClip(const std::string& name, const std::string& path, float length, bool loop,
                             float from = 0.0f, float to = 1.0f) {
        auto* c = NewAsset<AnimationClip>(name);
        c->length = length;
        c->loop = loop;
        // Two keys, at the start and the end. With the default range and a length of 1, x equals
        // the clip time; with a length of 0.5 it moves twice as fast.
        c->Curve(path).position = {{0.0f, {from, 0, 0}}, {length, {to, 0, 0}}};
        return c;
    }
    // Sits on the model itself, the object that carries the player in the player tests.
    EventRecorder* Recorder() { return model->AddComponent<EventRecorder>(); }
};

// ---- JSON field reader / writer (test-only content stand-in) --------------------------------
// References are {"asset": "<name>"} looked up in `assets`.
class JsonReader final : public FieldVisitor {
public:
    // The reader keeps a pointer to the root and does not copy it, so the document must outlive
    // the reader.
    JsonReader(const nlohmann::ordered_json& root, std::map<std::string, Object*> assets = {})
        : assets(std::move(assets)) {
        stack.push_back({&root, false, 0});
    }
    Mode GetMode() const override { return Mode::Load; }
    void Value(const char* n, bool& v) override { Get(n, v); }
    void Value(const char* n, int& v) override { Get(n, v); }
    void Value(const char* n, std::int64_t& v) override { Get(n, v); }
    void Value(const char* n, float& v) override { Get(n, v); }
    void Value(const char* n, double& v) override { Get(n, v); }
    void Value(const char* n, std::string& v) override { Get(n, v); }
    // The vector overloads write through the address of x and rely on the components lying next to
    // each other as floats.
    void Value(const char* n, Vector2& v) override { Vec(n, &v.x, 2); }
    void Value(const char* n, Vector3& v) override { Vec(n, &v.x, 3); }
    void Value(const char* n, Vector4& v) override { Vec(n, &v.x, 4); }
    // Rotations are written as three Euler angles, not as four quaternion components. Without an
    // array the value is left alone.
    void Value(const char* n, Quaternion& v) override {
        Vector3 e;
        if (Vec(n, &e.x, 3)) v = Rotation::Euler(e);
    }
    // Accepts a number, stored without a range check, or a name from the table. An unknown name
    // leaves the value as it was.
    void EnumValue(const char* n, int& v, const EnumNames* names) override {
        const auto* j = Member(n);
        if (!j) return;
        if (j->is_number()) {
            v = j->get<int>();
            return;
        }
        for (int i = 0; names && i < names->count; ++i)
            if (j->get<std::string>() == names->names[i]) v = i;
    }
    // Anything but an object with an "asset" member, JSON null included, leaves the target
    // unchanged. A name missing from the map sets it to null, and a found object goes through
    // accept before it is stored.
    void Reference(const char* n, Object*& target, Acceptor accept, const char*) override {
        const auto* j = Member(n);
        if (!j || !j->is_object() || !j->contains("asset")) return;
        auto it = assets.find((*j)["asset"].get<std::string>());
        target = it == assets.end() ? nullptr : accept(it->second);
    }
    // Pushes a frame only when it returns true, so EndRecord may follow only a successful call; an
    // extra pop would unbalance the stack.
    bool BeginRecord(const char* n) override {
        const auto* j = Member(n);
        if (!j || !j->is_object()) return false;
        stack.push_back({j, false, 0});
        return true;
    }
    void EndRecord() override { stack.pop_back(); }
    // The count is set only when the list exists, and reading then continues element by element in
    // the new frame.
    bool BeginList(const char* n, std::size_t& count) override {
        const auto* j = Member(n);
        if (!j || !j->is_array()) return false;
        count = j->size();
        stack.push_back({j, true, 0});
        return true;
    }
    void EndList() override { stack.pop_back(); }

private:
    struct Frame {
        const nlohmann::ordered_json* node;
        bool list;
        std::size_t cursor;
    };
    // Finds the next value for every read. In a list the name is ignored and each call uses up one
    // element, even if the caller then rejects its type, so the order of reads matters. In an
    // object a null or absent name gives nullptr.
    const nlohmann::ordered_json* Member(const char* n) {
        Frame& f = stack.back();
        if (f.list) return f.cursor < f.node->size() ? &(*f.node)[f.cursor++] : nullptr;
        if (!n || !f.node->contains(n)) return nullptr;
        return &(*f.node)[n];
    }
    // An absent member keeps the value the field already has, which is how defaults survive. A
    // value of the wrong type throws from get.
    template <class T> void Get(const char* n, T& v) {
        if (const auto* j = Member(n)) v = j->get<T>();
    }
    bool Vec(const char* n, float* out, int count) {
        const auto* j = Member(n);
        if (!j || !j->is_array()) return false;
        // A short array fills just the leading components, and surplus elements are ignored.
        for (int i = 0; i < count && i < static_cast<int>(j->size()); ++i) out[i] = (*j)[i].get<float>();
        return true;
    }
    // The last frame is the record or list being read; the root frame stays at the bottom.
    std::vector<Frame> stack;
    std::map<std::string, Object*> assets;
};

class JsonWriter final : public FieldVisitor {
public:
    // Holds the finished document. The stack points into it, so a copied writer would still write
    // into the original's root.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    JsonWriter() { stack.push_back(&root); }
    Mode GetMode() const override { return Mode::Save; }
    void Value(const char* n, bool& v) override { Put(n, v); }
    void Value(const char* n, int& v) override { Put(n, v); }
    void Value(const char* n, std::int64_t& v) override { Put(n, v); }
    void Value(const char* n, float& v) override { Put(n, v); }
    void Value(const char* n, double& v) override { Put(n, v); }
    void Value(const char* n, std::string& v) override { Put(n, v); }
    // A braced list of plain numbers becomes a JSON array, the form that the reader's Vec expects.
    void Value(const char* n, Vector2& v) override { Put(n, nlohmann::ordered_json{v.x, v.y}); }
    void Value(const char* n, Vector3& v) override { Put(n, nlohmann::ordered_json{v.x, v.y, v.z}); }
    void Value(const char* n, Vector4& v) override { Put(n, nlohmann::ordered_json{v.x, v.y, v.z, v.w}); }
    // Stored as Euler angles to match the reader.
    void Value(const char* n, Quaternion& v) override {
        Vector3 e = Rotation::EulerAngles(v);
        Put(n, nlohmann::ordered_json{e.x, e.y, e.z});
    }
    // Writes the name when the value has one in the table and the bare number otherwise; the
    // reader takes both forms.
    void EnumValue(const char* n, int& v, const EnumNames* names) override {
        if (names && v >= 0 && v < names->count)
            Put(n, std::string(names->names[v]));
        else
            Put(n, v);
    }
    void Reference(const char* n, Object*& target, Acceptor, const char*) override {
        // A null reference is written out as JSON null, not skipped.
        if (!target) return Put(n, nullptr);
        // Assets are identified by their path, other objects by their name.
        auto* asset = dynamic_cast<Asset*>(target);
        Put(n, nlohmann::ordered_json{{"asset", asset ? asset->AssetPath() : target->GetName()}});
    }
    bool BeginRecord(const char* n) override {
        stack.push_back(&Slot(n, nlohmann::ordered_json::object()));
        return true;
    }
    void EndRecord() override { stack.pop_back(); }
    // The count is not needed, since the array grows with each element written.
    bool BeginList(const char* n, std::size_t&) override {
        stack.push_back(&Slot(n, nlohmann::ordered_json::array()));
        return true;
    }
    void EndList() override { stack.pop_back(); }

private:
    // Appends to an array, ignoring the name, or sets the named member of an object, replacing an
    // earlier value. The reference returned may go stale when the same parent gets another entry,
    // so a nested record or list has to be closed before its parent is written to again.
    nlohmann::ordered_json& Slot(const char* n, nlohmann::ordered_json value) {
        nlohmann::ordered_json& top = *stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return top.back();
        }
        top[n] = std::move(value);
        return top[n];
    }
    template <class T> void Put(const char* n, T v) { Slot(n, nlohmann::ordered_json(v)); }
    std::vector<nlohmann::ordered_json*> stack;
};

// Loads the target through its own Fields method. Malformed text throws from parse, and fields
// missing from the text keep their current values.
template <class T>
void LoadJson(T& target, const std::string& text, std::map<std::string, Object*> assets = {}) {
    // Must be declared before the reader, which points into it.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    JsonReader reader(json, std::move(assets));
    target.Fields(reader);
}

} // namespace AnimationTest
