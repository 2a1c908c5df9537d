// Fixture of the on-foot gameplay tests: a world on a fake clock with the modules the gameplay
// uses, the application object over a small game database (Wood, Metal, Tire and a five-entry
// axe), a ready scene, and helpers that build players, resource objects and pools in code.
#pragma once

#include "app/IPoolable.h"
#include "gameplay/LootDropPool.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Framework {
class App;
class FloatingInfoPool;
class LootDrop;
class PlayerBehaviour;
class ResourceBehaviour;
class VfxPool;
class WeaponSystem;
class WorldDialog;
} // namespace Framework

namespace GameplayTest {

namespace fs = std::filesystem;

// A loot-drop pool that makes plain drops in code (no template asset).
class TestLootDropPool final : public Framework::ILootDropPool {
public:
    explicit TestLootDropPool(Engine::World& world) : world(world) {}
    Framework::LootDrop* Take() override;
    void Put(Framework::LootDrop* item) override;
    std::vector<Engine::Ref<Framework::LootDrop>> taken; // every drop handed out, in order
    int puts = 0;

private:
    Engine::World& world;
};

struct Fixture : ::testing::Test {
    Engine::FakeClock clock;
    fs::path data, content;
    std::unique_ptr<Engine::AssetDatabase> database;
    std::unique_ptr<Engine::World> world;
    Engine::LogCapture log;
    Framework::App* app = nullptr;
    std::unique_ptr<TestLootDropPool> lootPool;
    Framework::VfxPool* vfxPool = nullptr;
    Framework::FloatingInfoPool* infoPool = nullptr;
    Framework::WorldDialog* worldDialog = nullptr;

    // `saved`: the stored GameSaveData the application starts from ("" for none).
    explicit Fixture(const std::string& saved = R"({"completedLevel": 1, "tutorialCompleted": true})");
    ~Fixture() override;

    void Frames(int n, double dt = 1.0 / 60.0) { world->StepFrames(n, dt, clock); }
    void Seconds(double s, double dt = 1.0 / 60.0) { Frames(static_cast<int>(s / dt + 0.5), dt); }
    std::string StoredGame() const;

    // The effect pool (a spark and a puff) and the world dialog over a floating-info pool with
    // one item of each kind; made on demand.
    void MakePools();
    void MakeWorldDialog();
    // A weapon system initialised from the save (level 1 axe unless changed before).
    Framework::WeaponSystem* MakeWeapon();
    // A player at the origin facing +Z with its updatables ticked by hand (TickPlayer).
    Framework::PlayerBehaviour* MakePlayer();
    void TickPlayer();
    // A resource object with a box collider on the resources layer, three meshes, injected and
    // initialised (Wood, Healthy).
    Framework::ResourceBehaviour* MakeResource(const std::string& name, Engine::Vector3 at, int level = 1,
                                               int health = 100);
    Engine::Mesh* healthMesh[3] = {nullptr, nullptr, nullptr};
};

} // namespace GameplayTest
