/*
 * Builds and takes down the surroundings of an application test. The fixture clears process-wide
 * state left by an earlier test, then makes a world whose persistent data lies in a temporary
 * folder. A test next writes its JSON files, by hand or with WriteMiniGame, and calls UseContent
 * to open them as the world's content. At the end the world goes before the database, and the
 * temporary folders go last, as members of the fixture.
 */
#include "AppTestSupport.h"

#include "DialogDoubles.h"
#include "app/App.h"
#include "app/DataManager.h"
#include "platform/content/ContentModule.h"
#include "platform/inject/SceneContainers.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace AppTest {

// GameFixture calls this in its constructor, so it runs once per test and all three registrations
// must tolerate being repeated in one process.
void RegisterAllTypes() {
    Program::RegisterEngineTypes();
    Framework::RegisterGameTypes();
    RegisterDialogDoubles();
}

// Tag, process id and a running number make the name unique among parallel test processes and
// within one. In process 4321 the first fixture gets scrapwood_app_data_4321_0 and
// scrapwood_app_content_4321_1.
TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> serial{0};
    dir = fs::path(::testing::TempDir()) /
          ("scrapwood_app_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // Process ids are reused, so a folder left by a killed run may already have this name; its old
    // files must not leak into the test.
    fs::remove_all(dir);
    fs::create_directories(dir);
}

TempDir::~TempDir() {
    // With an error_code a failed removal is ignored; the throwing overload would end the whole
    // test program from inside a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void WriteText(const fs::path& file, const std::string& text) {
    // An output stream does not create folders, so the parents are made first.
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, so its absence shows as a failed comparison
// in the test and not as an exception.
std::string ReadText(const fs::path& file) {
    // What is on the disk: the store's writer thread finishes its queue first.
    if (Engine::PlayerPrefs* store = Framework::DataManager::Store()) store->Save();
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GameFixture::GameFixture() {
    Engine::Log::SetConsoleEnabled(false);
    RegisterAllTypes();
    // The statics, the dialog journal and the counter outlive a fixture, so they are cleared
    // before the new world can add to them.
    Framework::App::ResetStatics();
    DialogJournal().clear();
    RecordingDialog::processed = 0;
    MakeWorld();
}

GameFixture::~GameFixture() {
    // Tests that loop over cases shut their world down themselves, so for the last case this is a
    // second Shutdown on the same world.
    if (world) world->Shutdown();
    world.reset();
    database.reset();
    Framework::App::ResetStatics();
    // The store pointer is static too and must not carry over into the next test.
    Framework::DataManager::UseStore(nullptr);
}

// Tests with several cases call this again. The new world is constructed before the assignment
// destroys the old one, so for a moment both exist.
void GameFixture::MakeWorld() {
    world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
    // Set before the modules are created, PlayerPrefs among them, because the tests look for the
    // saved files below this folder.
    world->application.persistentDataPath = data.str();
    Engine::InstallInjection(*world);
    world->Module<Engine::RoutineScheduler>();
    world->Module<Engine::TweenManager>();
    world->Module<Engine::PlayerPrefs>();
}

// When a test loops, MakeWorld has to come first: replacing the database here destroys the
// previous one, which the previous world had installed.
void GameFixture::UseContent() {
    database = std::make_unique<Engine::AssetDatabase>(content.str());
    Engine::AssetDatabase::SetMain(database.get());
    Engine::InstallContent(*world, *database);
}

std::string GameFixture::ActiveSceneName() const {
    Engine::Scene* s = world->scenes.GetActiveScene();
    return s ? s->name() : std::string();
}

// ---- the mini game -------------------------------------------------------------------------
namespace {

// One complete object that all three scenes append to their list. Its dialogs start inactive, and
// the caller supplies the comma in front.
const char* UI_ROOT = R"({"name": "UI", "components": [{"type": "Framework.UIManager"}], "children": [
      {"name": "Pause", "active": false, "components": [{"type": "Framework.PauseDialog"}]},
      {"name": "Gameplay", "active": false, "components": [{"type": "Framework.GameplayDialog"}]},
      {"name": "Objective", "active": false, "components": [{"type": "Framework.ObjectiveDialog"}]},
      {"name": "Tutorial", "active": false, "components": [{"type": "Framework.TutorialDialog"}]},
      {"name": "Notification", "active": false, "components": [{"type": "Framework.ActionCompletedNotificationDialog"}]},
      {"name": "Fade", "active": false, "components": [{"type": "Framework.FadeDialog"}]},
      {"name": "Loading", "active": false, "components": [{"type": "Framework.LoadingDialog"}]},
      {"name": "CarTutorial", "active": false, "components": [{"type": "Framework.CarTutorialDialog",
        "fields": {"showTutorialDelay": 1000}}]}]})";

// Two objects without a list around them, used by Drive and Camp. The ids "infos" and "vfx" are
// what the installers' refs name there, so they must change together.
const char* POOLS = R"(
    {"name": "FloatingInfoPool", "id": "infos", "components": [{"type": "Framework.FloatingInfoPool"}]},
    {"name": "VfxPool", "id": "vfx", "components": [{"type": "Framework.VfxPool"}], "children": [
      {"name": "Spark", "active": false, "components": [{"type": "Framework.HitSparkVfx"}]}]})";

} // namespace

void WriteMiniGame(const fs::path& root, const std::string& campController) {
    // The position in this list is the build index, which the tests count on: Intro 0, Drive 1,
    // Camp 2.
    WriteText(root / "build.json", R"({"scenes": ["Intro", "Drive", "Camp"]})");
    WriteText(root / "AppBoot.asset.json",
              R"({"type": "Framework.AppBoot", "fields": {"app": {"asset": "Prefabs/App"}}})");
    WriteText(root / "Prefabs/App.prefab.json", R"({"name": "App", "components": [{"type": "Framework.App"}]})");
    WriteText(root / "Database.asset.json", R"({"type": "Framework.DatabaseConfig", "fields": {
      "resourcesConfigs": [{"asset": "Resources/Wood"}, {"asset": "Resources/Metal"}],
      "weapons": [{"asset": "Weapons/Axe"}]}})");
    WriteText(root / "Resources/Wood.asset.json", R"({"type": "Framework.ResourceConfig", "fields": {"key": "Wood"}})");
    WriteText(root / "Resources/Metal.asset.json",
              R"({"type": "Framework.ResourceConfig", "fields": {"key": "Metal"}})");
    // BootTest compares this Id with its own AXE_ID constant, so the two strings must stay equal.
    WriteText(root / "Weapons/Axe.asset.json",
              R"({"type": "Framework.WeaponConfig", "fields": {"Id": "3f2b8c4e-1a5d-4e6f-9b7a-2c8d4e6f8a0b"}})");
    WriteText(root / "Prefabs/Characters/Player.prefab.json", R"({"name": "Player", "components": [
      {"type": "Framework.PlayerBehaviour"}, {"type": "Framework.UpdatableGameObject"}]})");
    WriteText(root / "Prefabs/Items/LootDrop.prefab.json",
              R"({"name": "LootDrop", "components": [{"type": "Framework.LootDrop"}]})");
    WriteText(
        root / "Prefabs/Vfx/Effects_Zombie_DeathSplash.prefab.json",
        R"({"name": "Effects_Zombie_DeathSplash", "components": [{"type": "Framework.DeathSplashVfx", "fields": {"delayOfPooling": 1}}]})");

    WriteText(root / "scenes/Intro.scene.json", std::string(R"({"name": "Intro", "objects": [
    {"name": "Installer", "components": [{"type": "Framework.Installers.IntroSceneMonoInstaller"}]},
    {"name": "Controller", "components": [{"type": "Framework.Intro"}]},
    )") + UI_ROOT + "]}");
    WriteText(root / "scenes/Drive.scene.json", std::string(R"({"name": "Drive", "objects": [
    {"name": "Installer", "components": [{"type": "Framework.Installers.CarGameplaySceneMonoInstaller",
      "fields": {"floatingInfoPool": {"ref": "infos"}, "vfxPool": {"ref": "vfx"}}}]},
    {"name": "Controller", "components": [{"type": "Framework.DrivingGame", "fields": {"inputSystem": {"ref": "input"}}}]},
    {"name": "Input", "id": "input", "components": [{"type": "Framework.InputSystem"}]},)") +
                                                    POOLS + "," + UI_ROOT + "]}");
    // The controller name is spliced into the JSON unescaped, so it must be a plain type name. The
    // Workbench child is what puts "Building.Init" in the journal, and a test checks the player
    // against Spawn's position.
    WriteText(root / "scenes/Camp.scene.json", std::string(R"({"name": "Camp", "objects": [
    {"name": "Installer", "components": [{"type": "Framework.Installers.GameSceneMonoInstaller",
      "fields": {"floatingInfoPool": {"ref": "infos"}, "vfxPool": {"ref": "vfx"}}}]},
    {"name": "Controller", "components": [{"type": ")") +
                                                   campController +
                                                   R"(", "fields": {"map": {"ref": "map"}}}],
     "children": [{"name": "Workbench", "components": [{"type": "AppTest.RecordingBuilding"}]}]},
    {"name": "Map", "id": "map", "components": [{"type": "Framework.Map"}]},
    {"name": "Spawn", "transform": {"fields": {"localPosition": [0, 0, -3]}}, "components": [{"type": "Framework.SpawnPoint"}]},
    {"name": "Weapon", "components": [{"type": "Framework.WeaponSystem"}]},)" +
                                                   POOLS + "," + UI_ROOT + "]}");
}

} // namespace AppTest
