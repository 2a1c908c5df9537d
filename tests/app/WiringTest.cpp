// Scene changes and the service wiring: the load routine and its progress, the asset service
// and the factories, and what each installer binds.
#include "AppTestSupport.h"

#include "app/App.h"
#include "app/Assets.h"
#include "app/SceneChangeService.h"
#include "app/ScenePools.h"
#include "app/UpdateService.h"
#include "cameras/CinematicsService.h"
#include "enemies/DeathSplashVfx.h"
#include "enemies/DeathSplashVfxPool.h"
#include "gameplay/LootDrop.h"
#include "gameplay/LootDropPool.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/inject/DiContainer.h"
#include "platform/inject/SceneContainers.h"
#include "publisher/game/BoostsService.h"
#include "scenes/Factories.h"
#include "scenes/Installers.h"

using namespace Framework;
using namespace Framework::Infrastructure::Services;

namespace {

// Runs the application's services in a small world whose scenes and prefabs are JSON files written
// by the fixture. The files have to exist before UseContent, and the first scene is loaded last,
// so that a test starts in "One". Tests either build a service directly or install it into the
// active scene's container and resolve it by interface. Time passes by stepping frames, so each
// wait is written as a number of frames.
struct Wiring : AppTest::GameFixture {
    Wiring() {
        world->CreateGameObject("App")->AddComponent<App>(); // the routine host
        AppTest::WriteText(content.path() / "build.json", R"({"scenes": ["One", "Two"]})");
        AppTest::WriteText(content.path() / "scenes/One.scene.json", R"({"objects": [{"name": "A"}]})");
        AppTest::WriteText(content.path() / "scenes/Two.scene.json", R"({"objects": [{"name": "B"}]})");
        AppTest::WriteText(content.path() / "Prefabs/Characters/Player.prefab.json",
                           R"({"name": "Player", "components": [{"type": "Framework.PlayerBehaviour"}]})");
        AppTest::WriteText(
            content.path() / "Prefabs/Items/LootDrop.prefab.json",
            R"({"name": "LootDrop", "components": [{"type": "Framework.LootDrop", "fields": {"Key": "Wood"}}]})");
        AppTest::WriteText(
            content.path() / "Prefabs/Vfx/Effects_Zombie_DeathSplash.prefab.json",
            R"({"name": "Effects_Zombie_DeathSplash", "components": [{"type": "Framework.DeathSplashVfx"}]})");
        UseContent();
        // Index 0 is the first name in build.json, "One"; the tests change to index 1, "Two".
        world->scenes.LoadScene(0);
    }
    // The container belongs to the active scene, so a scene has to be loaded before this is
    // called.
    Engine::DiContainer& Container() {
        return world->Module<Engine::SceneContainers>().GetOrCreate(*world->scenes.GetActiveScene());
    }
};

TEST_F(Wiring, TheLoadHoldsActivationUntilProgressPointNineAndHalfASecond) {
    SceneChangeService service;
    int started = 0;
    service.OnSceneChangeStarted().Add([&] { ++started; });
    EXPECT_EQ(service.NormalizedProgress(), 0.0f);
    EXPECT_FALSE(service.ChangingScene());

    service.LoadScene(1, Engine::LoadSceneMode::Single);
    EXPECT_TRUE(service.ChangingScene());
    EXPECT_EQ(started, 1);
    Frames(3);
    // Loading stops at 0.9 while activation is held back, and the service scales that to a full
    // bar: 0.9 / 0.9 = 1.
    EXPECT_FLOAT_EQ(service.NormalizedProgress(), 1.0f); // the engine reports 0.9
    EXPECT_EQ(ActiveSceneName(), "One");
    // 3 + 24 frames at 60 per second make 0.45 s, still under the half second, so the old scene
    // must be active. The 12 frames allowed next reach 0.65 s.
    Frames(24); // 0.4 s
    EXPECT_TRUE(service.ChangingScene());
    EXPECT_EQ(ActiveSceneName(), "One");
    EXPECT_TRUE(FramesUntil([&] { return ActiveSceneName() == "Two"; }, 12));
    EXPECT_FALSE(service.ChangingScene());
}

TEST_F(Wiring, ALoadStartedWhilePausedWaitsForTimeToRun) {
    SceneChangeService service;
    // The half-second wait counts game time. At scale 0 even 120 frames, two seconds of real time,
    // add nothing to it.
    world->time.timeScale = 0.0f;
    service.LoadScene(1, Engine::LoadSceneMode::Single);
    Frames(120);
    EXPECT_EQ(ActiveSceneName(), "One");
    world->time.timeScale = 1.0f;
    EXPECT_TRUE(FramesUntil([&] { return ActiveSceneName() == "Two"; }, 60));
}

TEST_F(Wiring, CopiesAreInjectedNamedLikeTheTemplateAndPlaced) {
    Engine::DiContainer& c = Container();
    c.Install<Installers::ServicesInstaller>();
    c.Install<Installers::GameplayServicesInstaller>();
    IAssets* assets = c.Resolve<IAssets>();
    ASSERT_NE(assets, nullptr);

    EXPECT_EQ(WithoutCloneSuffix("Tree(Clone)(Clone)"), "Tree");
    // The suffix is removed wherever it stands, not just at the end.
    EXPECT_EQ(WithoutCloneSuffix("A(Clone) B"), "A B");

    EXPECT_EQ(assets->GetPrefab<PlayerBehaviour>("Prefabs/Nothing"), nullptr);
    // A wrong path gives null and an error line, so callers have to check the result.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Couldn't load prefab from resources by path: Prefabs/Nothing"));

    // The player is made through the factory, which must place it at the origin, in the active
    // scene, and under the template's name without the clone suffix.
    PlayerBehaviour* player = c.Resolve<ICharacterFactory>()->CreatePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), "Player");
    EXPECT_EQ(player->transform()->position(), Engine::Vec3::Zero);
    EXPECT_EQ(player->gameObject()->scene(), world->scenes.GetActiveScene());
    EXPECT_EQ(PlayerBehaviour::Instance(), player);

    LootDrop* prefab = assets->GetPrefab<LootDrop>("Prefabs/Items/LootDrop");
    ASSERT_NE(prefab, nullptr);
    LootDrop* drop = assets->Instantiate(prefab, Engine::Vector3(1, 2, 3), nullptr);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetName(), "LootDrop");
    EXPECT_EQ(drop->transform()->position(), Engine::Vector3(1, 2, 3));
    // "Wood" comes from the prefab's fields, so the copy has taken over the template's data and
    // not the type's default.
    EXPECT_EQ(drop->Key, "Wood");
}

TEST_F(Wiring, InstallersBindEveryServiceOnceAndTickTheUpdateService) {
    // Both pools are components in the scene. They are passed to the installer as arguments, and
    // the container must hand back these same objects.
    auto* infos = world->CreateGameObject("Infos")->AddComponent<FloatingInfoPool>();
    auto* vfx = world->CreateGameObject("Vfx")->AddComponent<VfxPool>();
    Engine::DiContainer& c = Container();
    c.Install<Installers::ServicesInstaller>();
    c.Install<Installers::GameplayServicesInstaller>();
    c.Install<Installers::GameplayCreationalInstaller>(infos, vfx);
    // Drops what installing may have logged, so the empty log checked below speaks for the
    // resolving.
    log.Clear();

    EXPECT_NE(c.Resolve<ISceneChangeService>(), nullptr);
    EXPECT_NE(c.Resolve<IBoostsService>(), nullptr);
    EXPECT_NE(c.Resolve<ICinematicsService>(), nullptr);
    EXPECT_EQ(c.Resolve<FloatingInfoPool>(), infos);
    EXPECT_EQ(c.Resolve<VfxPool>(), vfx);
    EXPECT_FALSE(c.HasBinding<UpdateService>()); // by interfaces: not by its own type
    EXPECT_FALSE(c.HasBinding<LootDropPool>());

    // The binding is by interface, while Items() and Holder() belong to the concrete pool, hence
    // the cast.
    auto* loot = dynamic_cast<LootDropPool*>(c.Resolve<ILootDropPool>());
    ASSERT_NE(loot, nullptr);
    // Filled in advance: five copies exist before anything has asked for one.
    EXPECT_EQ(loot->Items().size(), 5u);
    EXPECT_EQ(loot->Holder()->GetName(), "LootDropPool");
    auto* splashes = dynamic_cast<DeathSplashVfxPool*>(c.Resolve<IDeathSplashVfxPool>());
    ASSERT_NE(splashes, nullptr);
    EXPECT_EQ(splashes->Holder()->GetName(), "DeathSplashVfxPool");
    EXPECT_EQ(splashes->Items().size(), 5u);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;

    // Counts its own ticks. Add receives its address, so it has to live until the last Frames
    // call.
    struct Ticks : IUpdatable {
        int n = 0;
        void Tick() override { ++n; }
    } ticks;
    c.Resolve<IUpdateService>()->Add(&ticks);
    Frames(3);
    // The trace is 3 frames, 3 ticks; 2 frames during the cinematic, still 3; 1 frame after it, 4.
    // Nothing is made up for the frames that were skipped.
    EXPECT_EQ(ticks.n, 3);
    auto* cinematics = dynamic_cast<CinematicsService*>(c.Resolve<ICinematicsService>());
    cinematics->SetShowingCinematic(true); // the cinematic switches gameplay updates off
    Frames(2);
    EXPECT_EQ(ticks.n, 3);
    cinematics->SetShowingCinematic(false);
    Frames(1);
    EXPECT_EQ(ticks.n, 4);
}

TEST_F(Wiring, BoostsLastTheirConfiguredGameTime) {
    BoostsService boosts;
    std::vector<BoostState> seen;
    boosts.OnDoubleResourceChange().Add([&](BoostState s) { seen.push_back(s); });
    boosts.EnableDoubleResource();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(boosts.DoubleResourceEnabled().enabled);
    EXPECT_FALSE(boosts.DoubleDamageEnabled().enabled);
    world->time.timeScale = 0.0f;
    // 400 frames of a third of a second are 133 s of real time, longer than the boost, but none of
    // it is game time.
    Frames(400, 1.0 / 3.0);
    EXPECT_TRUE(boosts.DoubleResourceEnabled().enabled);
    world->time.timeScale = 1.0f;
    // 359 / 3 is 119.7 s of game time, and three more frames make 120.7 s, so the end has to fall
    // between the two.
    Frames(359, 1.0 / 3.0);
    EXPECT_TRUE(boosts.DoubleResourceEnabled().enabled);
    Frames(3, 1.0 / 3.0);
    EXPECT_FALSE(boosts.DoubleResourceEnabled().enabled);
    // One event for the start and one for the end.
    EXPECT_EQ(seen.size(), 2u);

    // An end that fires after its service is gone does nothing.
    auto gone = std::make_unique<BoostsService>();
    gone->EnableDoubleDamage();
    gone.reset();
    // Runs well past the end of the boost, whose service is already destroyed. There is nothing to
    // compare; getting through these frames is the test.
    Frames(400, 1.0 / 3.0);
}

} // namespace
