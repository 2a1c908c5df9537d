// Fixture of the physics tests: a world on a fake clock and helpers that build objects with
// colliders, plus a component that records the physics callbacks it receives.
#pragma once

#include "platform/core/Core.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest {

// Collects the names a Fields function visits (nested records and lists as "list.field").
class FieldNames final : public Engine::FieldVisitor {
public:
    // Kept in visiting order, with duplicates.
    std::vector<std::string> names;
    bool Has(const std::string& n) const {
        for (auto& x : names)
            if (x == n) return true;
        return false;
    }
    Mode GetMode() const override { return Mode::Inspect; }
    // This and the other overloads note the name and leave the referenced value alone, so visiting
    // does not change the object.
    void Value(const char* n, bool&) override { Add(n); }
    void Value(const char* n, int&) override { Add(n); }
    void Value(const char* n, std::int64_t&) override { Add(n); }
    void Value(const char* n, float&) override { Add(n); }
    void Value(const char* n, double&) override { Add(n); }
    void Value(const char* n, std::string&) override { Add(n); }
    void Value(const char* n, Engine::Vector2&) override { Add(n); }
    void Value(const char* n, Engine::Vector3&) override { Add(n); }
    void Value(const char* n, Engine::Vector4&) override { Add(n); }
    void Value(const char* n, Engine::Quaternion&) override { Add(n); }
    void EnumValue(const char* n, int&, const Engine::EnumNames*) override { Add(n); }
    void Reference(const char* n, Engine::Object*&, Acceptor, const char*) override { Add(n); }
    // The comma operator notes the name first and then yields the result: true for a record, false
    // for a list, whose count stays as it was passed in.
    bool BeginRecord(const char* n) override { return Add(n), true; }
    void EndRecord() override {}
    bool BeginList(const char* n, std::size_t& count) override { return Add(n), false; }
    void EndList() override {}

private:
    void Add(const char* n) {
        // A null name is skipped, since building a std::string from null is undefined.
        if (n) names.push_back(n);
    }
};

constexpr int LOOT = 6, GROUND = 7, PLAYER = 8;

// Records "enter:<other>", "exit:<other>" and "hit:<other>" in the order received.
class Recorder : public Engine::Component {
public:
    // Never cleared by the recorder, so checks see everything since it was added.
    std::vector<std::string> log;
    // A copy of the latest collision only; an earlier one is overwritten.
    Engine::Collision lastCollision;
    // One line with single spaces between entries, such as "enter:Zone exit:Zone", or "" when
    // nothing was received. Comparing it checks number and order of callbacks at once.
    std::string Joined() const {
        std::string s;
        for (auto& l : log)
            s += (s.empty() ? "" : " ") + l;
        return s;
    }
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison adds 1 or 0, and only a whole entry matches.
        for (auto& l : log)
            n += l == line;
        return n;
    }
    // A collider answers with the name of its game object, which is why tests can look for the
    // names they gave to Box or Sphere.
    void OnTriggerEnter(Engine::Collider* other) override { log.push_back("enter:" + other->GetName()); }
    void OnTriggerExit(Engine::Collider* other) override { log.push_back("exit:" + other->GetName()); }
    void OnCollisionEnter(const Engine::Collision& c) override {
        log.push_back("hit:" + c.collider->GetName());
        lastCollision = c;
    }
};

struct PhysicsFixture : ::testing::Test {
    // Declared before the world, which holds pointers to it. Members are destroyed in reverse
    // order, so the clock outlives the world.
    Engine::FakeClock clock;
    std::unique_ptr<Engine::World> world;
    // Points into the world and owns nothing. A test that replaces the world must set this again.
    Engine::Physics* physics = nullptr;

    PhysicsFixture() {
        Engine::Log::SetConsoleEnabled(false);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
        physics = &world->Module<Engine::Physics>();
    }
    // Frames of one fixed step each (0.02 s).
    void Steps(int n) { world->StepFrames(n, 0.02, clock); }

    // Position and layer are set before a caller adds a collider, so the collider starts in the
    // right place. The new object is active; helpers that configure components switch it off
    // first.
    Engine::GameObject* Object(const std::string& name, const Engine::Vector3& pos, int layer = 0) {
        Engine::GameObject* go = world->CreateGameObject(name);
        go->transform->SetPosition(pos);
        go->layer = layer;
        return go;
    }
    Engine::SphereCollider* Sphere(const std::string& name, const Engine::Vector3& pos, float radius, int layer = 0,
                                   bool trigger = false) {
        Engine::GameObject* go = Object(name, pos, layer);
        go->SetActive(false); // set the fields before the collider joins the world
        auto* c = go->AddComponent<Engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        go->SetActive(true);
        return c;
    }
    // The size is the full extent and the position is the centre: a height of 1 centred at y =
    // -0.5 has its top at 0.
    Engine::BoxCollider* Box(const std::string& name, const Engine::Vector3& pos, const Engine::Vector3& size,
                             int layer = 0, bool trigger = false) {
        Engine::GameObject* go = Object(name, pos, layer);
        go->SetActive(false);
        auto* c = go->AddComponent<Engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        go->SetActive(true);
        return c;
    }
    // The height includes both round caps, so radius 0.5 and height 3 reach 1.5 above the centre.
    // Direction 1 lies along y and 2 along z.
    Engine::CapsuleCollider* Capsule(const std::string& name, const Engine::Vector3& pos, float radius, float height,
                                     int direction = 1, int layer = 0) {
        Engine::GameObject* go = Object(name, pos, layer);
        go->SetActive(false);
        auto* c = go->AddComponent<Engine::CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        go->SetActive(true);
        return c;
    }
    // A 100 × 1 × 100 ground box whose top is at y = 0.
    Engine::BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, GROUND); }

    // Keeps the order of the input, so comparing name lists also checks the order of query
    // results.
    std::vector<std::string> Names(const std::vector<Engine::Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->GetName());
        return out;
    }
};

} // namespace PhysicsTest
