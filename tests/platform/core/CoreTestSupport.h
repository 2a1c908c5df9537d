// Shared fixtures of the engine core tests: a world on a fake clock and a probe component
// that records its callbacks.
#pragma once

#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EngineTest {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

class Probe : public Engine::Component {
public:
    Journal* journal = nullptr;
    std::string tagName = "p";
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

protected:
    void Log(const char* what) {
        if (journal) journal->Add(tagName + "." + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        if (updates++ == 0) Log("Update");
    }
    void FixedUpdate() override {
        if (fixedUpdates++ == 0) Log("FixedUpdate");
    }
    void LateUpdate() override {
        if (lateUpdates++ == 0) Log("LateUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// A component with no per-frame overrides.
class Quiet : public Engine::Component {};

struct WorldFixture : ::testing::Test {
    Engine::FakeClock clock;
    Journal journal; // outlives the world: teardown callbacks still write to it
    std::unique_ptr<Engine::World> world;
    WorldFixture() {
        Engine::Log::SetConsoleEnabled(false);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
    }
    void Frames(int n, double dt = 0.02) { world->StepFrames(n, dt, clock); }
    Probe* AddProbe(Engine::GameObject* go, std::string name) {
        auto* p = go->AddComponent<Probe>();
        p->journal = &journal;
        p->tagName = std::move(name);
        return p;
    }
};

} // namespace EngineTest
