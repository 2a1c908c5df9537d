// The UI tests' world: a fake clock, the repository's content as the asset database, an
// application host (for deferred work and the game database), the save records and live
// counters set up by hand, and an overlay canvas to put the UI prefabs on.
#pragma once

#include "app/App.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UiTest {

namespace fs = std::filesystem;

struct UiFixture : ::testing::Test {
    Engine::FakeClock clock;
    Engine::LogCapture log;
    fs::path data;
    std::unique_ptr<Engine::AssetDatabase> assets;
    std::unique_ptr<Engine::World> world;
    Engine::GameObject* canvas = nullptr;

    UiFixture();
    ~UiFixture() override;

    void Frames(int n, double dt = 1.0 / 60.0) { world->StepFrames(n, dt, clock); }
    // A copy of a content prefab under `parent` (the canvas by default).
    Engine::GameObject* Spawn(const std::string& prefab, Engine::Transform* parent = nullptr);
    template <class T> T* SpawnComponent(const std::string& prefab, Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = Spawn(prefab, parent);
        return go ? go->GetComponentInChildren<T>(true) : nullptr;
    }
    // Fresh records with these stored amounts (and live counters built from them).
    void UseResources(const std::vector<std::pair<std::string, int>>& amounts);
    std::string ReadSave(const std::string& key) const;
    // The child of `root` at a slash path of names.
    static Engine::GameObject* Find(Engine::GameObject* root, const std::string& path);
};

} // namespace UiTest
