// Types of the content tests: an asset and components with every kind of field, registered
// under "Test.*" names, and the paths of the fixture folders.
#pragma once

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentTypes.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ContentTest {

using namespace Engine;

// Supplies what the content tests share: types to load, a log of Awake calls, fixture paths and a
// collector for error lines. Each type lists its members in Fields, through which a visitor reads
// or writes them by name. A test calls RegisterTestTypes, builds an AssetDatabase from a Fixture
// path and the options of an Errors object, and then loads. That Errors object has to outlive the
// database and stay at its address, because the sink captures a pointer to it.
enum class Mood { Calm, Angry, Sleepy };
// The unnamed parameter serves only to pick the overload for this enum. Names are indexed by
// value, so Angry is 1, and their order and the count must follow the enum.
inline EnumNames EnumNamesOf(Mood) {
    // Static, because the returned EnumNames refers to this array after the function has ended.
    static const char* names[] = {"Calm", "Angry", "Sleepy"};
    return {names, 3};
}
// Has no EnumNamesOf overload, so it is stored as a number, where Mood is stored by name.
enum class Plain { Zero, One, Two };

struct Stat {
    std::string key;
    int amount = 0;
    void Fields(FieldVisitor& f) {
        f("key", key);
        f("amount", amount);
    }
};

class TestConfig : public Asset {
public:
    // Several defaults, such as 7, 0.5 and "default", are not zero or empty, so a member that was
    // never read can be told from one read as zero.
    bool flag = false;
    int count = 7;
    std::int64_t big = 0;
    float ratio = 0.5f;
    double precise = 0;
    std::string label = "default";
    Vector2 v2{0};
    Vector3 v3{0};
    Vector4 v4{0};
    Color tint{1, 1, 1, 1};
    Quaternion rot = IdentityRotation();
    Mood mood = Mood::Calm;
    Plain plain = Plain::Zero;
    std::string Id;
    std::vector<int> numbers;
    std::vector<Stat> stats;
    Stat main;
    Ref<TestConfig> other;
    std::vector<Ref<TestConfig>> others;

    void Fields(FieldVisitor& f) override {
        f("flag", flag);
        f("count", count);
        f("big", big);
        f("ratio", ratio);
        f("precise", precise);
        f("label", label);
        f("v2", v2);
        f("v3", v3);
        f("v4", v4);
        f("tint", tint);
        f("rot", rot);
        f("mood", mood);
        f("plain", plain);
        // Id is a plain string, so the separate call is what tells the visitor to treat it as a
        // GUID.
        f.Guid("Id", Id);
        f("numbers", numbers);
        f("stats", stats);
        f("main", main);
        f("other", other);
        f("others", others);
    }
};


// Records what a component saw when it woke up.
inline std::vector<std::string>& AwakeLog() {
    // Created on first use and kept until the process ends, so a test that compares the log must
    // clear it first.
    static std::vector<std::string> log;
    return log;
}

class Holder : public Component {
public:
    int value = 0;
    std::string note;
    Ref<GameObject> target;
    Ref<Holder> peer;
    Ref<Transform> anchor;
    Ref<TestConfig> config;
    std::vector<Ref<Holder>> friends;
    // Left out of Fields, so it is neither loaded nor copied, and a copy starts counting from 0.
    int awakeCount = 0;

    void Fields(FieldVisitor& f) override {
        f("value", value);
        f("note", note);
        f("target", target);
        f("peer", peer);
        f("anchor", anchor);
        f("config", config);
        f("friends", friends);
    }

protected:
    void Awake() override {
        awakeCount++;
        // Gives for example "Boss value=1 peer=Minion", or "peer=none" when the reference is null.
        AwakeLog().push_back(GetName() + " value=" + std::to_string(value) +
                             " peer=" + (peer ? peer->GetName() : std::string("none")));
    }
};

class OtherAsset : public Asset {
public:
    int size = 0;
    Ref<Holder> holder; // a component of a prefab
    void Fields(FieldVisitor& f) override {
        f("size", size);
        f("holder", holder);
    }
};

class Marker : public Component {
public:
    std::string what;
    void Fields(FieldVisitor& f) override { f("what", what); }
};

class NeedsConfig : public Component {
public:
    Ref<TestConfig> needed;
    std::vector<Ref<Marker>> markers;
    void Fields(FieldVisitor& f) override {
        // Required replaces the plain call for a single reference and for a list of them.
        f.Required("needed", needed);
        f.Required("markers", markers);
    }
};

class Identified : public Component {
public:
    std::string Id;
    void Fields(FieldVisitor& f) override { f.Guid("Id", Id); }
};

class PanelTransform : public Transform {
public:
    Vector2 size{0};
    void Fields(FieldVisitor& f) override {
        // Visits the inherited transform members first; without this call only size would be
        // visited.
        Transform::Fields(f);
        f("size", size);
    }
};

// Runs for each test that needs the types, so registering them repeatedly in one process must
// work. The names use "::" here, while error messages show them with a dot, as in Test.OtherAsset.
inline void RegisterTestTypes() {
    RegisterContentTypes();
    auto& r = TypeRegistry::Instance();
    r.Register<TestConfig>("Test::TestConfig");
    r.Register<OtherAsset>("Test::OtherAsset");
    r.Register<Holder>("Test::Holder");
    r.Register<Marker>("Test::Marker");
    r.Register<NeedsConfig>("Test::NeedsConfig");
    r.Register<Identified>("Test::Identified");
    r.Register<PanelTransform>("Test::PanelTransform");
}

inline std::string SourceDir() {
    // Without the variable the path is relative, so the tests must then be started in the source
    // folder.
    const char* s = std::getenv("SCRAPWOOD_SOURCE_DIR");
    return s ? s : ".";
}
inline std::string Fixture(const std::string& name) { return SourceDir() + "/tests/platform/content/fixtures/" + name; }

// Collects the error lines a database reports.
struct Errors {
    std::vector<std::string> lines;
    AssetDatabase::Options Options(bool strict = false) {
        AssetDatabase::Options o;
        o.registerAsMain = false;
        o.strict = strict;
        // Keeps each reported line as its own entry, so tests can count errors as well as search
        // them.
        o.errorSink = [this](const std::string& l) { lines.push_back(l); };
        return o;
    }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
    // True if at least one line contains the part; with no lines collected it is false.
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace ContentTest
