// A small JSON field visitor for the audio tests: loads and saves records through their
// Fields functions the way content files spell them (enums by name, vectors as arrays,
// references as {"asset": name}), so recipes in tests read like recipes in content.
#pragma once

#include "platform/core/Fields.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace AudioTest {

using Json = nlohmann::ordered_json;

// Two visitors walk an object's fields against a JSON tree, JsonLoad copying values out of it and
// JsonSave building one. Both keep a stack whose top is the node being visited: BeginRecord and
// BeginList push a child, and the matching End call pops it. A field with a name is a member of
// that node, and a null name stands for the next list element. When loading, a missing member
// leaves the field at its present value.
class JsonLoad final : public Engine::FieldVisitor {
public:
    // Keeps a pointer to the JSON and does not copy it, so the tree must outlive the loader.
    JsonLoad(const Json& root, std::map<std::string, Engine::Object*> assets = {}) : assets(std::move(assets)) {
        stack.push_back({&root, 0});
    }
    Mode GetMode() const override { return Mode::Load; }

    void Value(const char* n, bool& v) override { Get(n, v); }
    void Value(const char* n, int& v) override { Get(n, v); }
    void Value(const char* n, std::int64_t& v) override { Get(n, v); }
    void Value(const char* n, float& v) override { Get(n, v); }
    void Value(const char* n, double& v) override { Get(n, v); }
    void Value(const char* n, std::string& v) override { Get(n, v); }
    // Passes the address of x and lets Vec write on from there, so the vector's floats must lie
    // next to each other in x, y, z, w order.
    void Value(const char* n, Engine::Vector2& v) override { Vec(n, &v.x, 2); }
    void Value(const char* n, Engine::Vector3& v) override { Vec(n, &v.x, 3); }
    void Value(const char* n, Engine::Vector4& v) override { Vec(n, &v.x, 4); }
    void Value(const char* n, Engine::Quaternion& v) override {
        // Starts from the present components, so those missing from the JSON are passed back in
        // unchanged. JSON order is x, y, z, w, while the constructor takes w first.
        float e[4] = {v.x, v.y, v.z, v.w};
        Vec(n, e, 4);
        v = Engine::Quaternion(e[3], e[0], e[1], e[2]);
    }
    // Takes either the number or the name. A name that matches nothing leaves v as it was.
    void EnumValue(const char* n, int& v, const Engine::EnumNames* names) override {
        const Json* j = Member(n);
        if (!j) return;
        if (j->is_number_integer()) v = j->get<int>();
        if (j->is_string() && names)
            for (int i = 0; i < names->count; ++i)
                if (j->get<std::string>() == names->names[i]) v = i;
    }
    // A missing member, or one that is not an object with "asset", leaves the target alone, and
    // that includes the null JsonSave writes for an empty reference. A name not in the map sets
    // the target to null, and a known one goes through accept, whose result is stored.
    void Reference(const char* n, Engine::Object*& target, Acceptor accept, const char*) override {
        const Json* j = Member(n);
        if (!j || !j->is_object() || !j->contains("asset")) return;
        auto it = assets.find((*j)["asset"].get<std::string>());
        target = it == assets.end() ? nullptr : accept(it->second);
    }
    // Nothing is pushed when this returns false, so EndRecord may follow only a true result;
    // otherwise it would pop the parent's level. BeginList and EndList follow the same rule.
    bool BeginRecord(const char* n) override {
        const Json* j = Member(n);
        if (!j || !j->is_object()) return false;
        stack.push_back({j, 0});
        return true;
    }
    void EndRecord() override { stack.pop_back(); }
    bool BeginList(const char* n, std::size_t& count) override {
        const Json* j = Member(n);
        if (!j || !j->is_array()) return false;
        // Tells the caller how many elements to visit; it then reads them by passing null names.
        count = j->size();
        stack.push_back({j, 0});
        return true;
    }
    void EndList() override { stack.pop_back(); }

private:
    struct Level {
        const Json* node;
        std::size_t next; // list elements are visited in order
    };
    // A null name uses up one element per call: a list of two yields the first, the second, then
    // nullptr. A named lookup does not move the position.
    const Json* Member(const char* n) {
        Level& top = stack.back();
        if (!n) return top.next < top.node->size() ? &(*top.node)[top.next++] : nullptr;
        auto it = top.node->find(n);
        return it == top.node->end() ? nullptr : &*it;
    }
    template <class T> void Get(const char* n, T& v) {
        // A value of an unsuitable JSON type makes get throw; it does not count as missing.
        if (const Json* j = Member(n)) v = j->get<T>();
    }
    void Vec(const char* n, float* v, int count) {
        const Json* j = Member(n);
        if (!j || !j->is_array()) return;
        // Stops at the shorter of the two, so [1, 2] read into three floats leaves the third
        // unchanged.
        for (int i = 0; i < count && i < static_cast<int>(j->size()); ++i) v[i] = (*j)[i].get<float>();
    }
    std::map<std::string, Engine::Object*> assets;
    std::vector<Level> stack;
};

// The stack points into this object's own root, so a copied JsonSave would go on writing into the
// original. The result is read from root after the visit.
class JsonSave final : public Engine::FieldVisitor {
public:
    JsonSave() { stack.push_back(&root); }
    Mode GetMode() const override { return Mode::Save; }
    Json root = Json::object();

    void Value(const char* n, bool& v) override { Put(n, v); }
    void Value(const char* n, int& v) override { Put(n, v); }
    void Value(const char* n, std::int64_t& v) override { Put(n, v); }
    void Value(const char* n, float& v) override { Put(n, v); }
    void Value(const char* n, double& v) override { Put(n, v); }
    void Value(const char* n, std::string& v) override { Put(n, v); }
    void Value(const char* n, Engine::Vector2& v) override { Put(n, Json::array({v.x, v.y})); }
    void Value(const char* n, Engine::Vector3& v) override { Put(n, Json::array({v.x, v.y, v.z})); }
    void Value(const char* n, Engine::Vector4& v) override { Put(n, Json::array({v.x, v.y, v.z, v.w})); }
    void Value(const char* n, Engine::Quaternion& v) override { Put(n, Json::array({v.x, v.y, v.z, v.w})); }
    void EnumValue(const char* n, int& v, const Engine::EnumNames* names) override {
        // A value without a name is saved as its number, which JsonLoad accepts too, so it
        // survives a round trip.
        if (names && v >= 0 && v < names->count)
            Put(n, std::string(names->names[v]));
        else
            Put(n, v);
    }
    void Reference(const char* n, Engine::Object*& target, Acceptor, const char*) override {
        Put(n, target ? Json{{"asset", target->GetName()}} : Json());
    }
    bool BeginRecord(const char* n) override {
        // Pushes the address of the node stored in the tree, so later fields land inside it and
        // not in a detached copy.
        stack.push_back(&Put(n, Json::object()));
        return true;
    }
    void EndRecord() override { stack.pop_back(); }
    bool BeginList(const char* n, std::size_t&) override {
        stack.push_back(&Put(n, Json::array()));
        return true;
    }
    void EndList() override { stack.pop_back(); }

private:
    // Returns the stored node. The reference holds only until the same container takes another
    // entry, since that can move its elements.
    Json& Put(const char* n, Json value) {
        Json& top = *stack.back();
        if (!n) {
            top.push_back(std::move(value));
            return top.back();
        }
        top[n] = std::move(value);
        return top[n];
    }
    // While a child is open, entries are added to the child and not to its parents, so the
    // pointers held here stay valid. A child is popped before its parent grows again.
    std::vector<Json*> stack;
};

} // namespace AudioTest
