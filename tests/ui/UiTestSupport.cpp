/*
 * Builds and tears down a complete engine world around each UI test. The constructor registers the
 * types, clears the App statics, makes a private data directory, and then creates the asset
 * database, the world, the application host and the canvas, in that order. The destructor takes
 * this apart again, starting with the world. In between, Spawn puts prefab copies into the world,
 * UseResources fills the App statics, and ReadSave looks at what has reached the data directory.
 */
#include "UiTestSupport.h"

#include "app/AppBase.h"
#include "app/DataManager.h"
#include "app/Resource.h"
#include "platform/content/Instantiate.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace UiTest {

namespace {
std::string ContentDir() {
    const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
    return dir ? dir : "";
}
} // namespace

UiFixture::UiFixture() {
    Engine::Log::SetConsoleEnabled(false);
    Program::RegisterEngineTypes();
    Framework::RegisterGameTypes();
    Framework::App::ResetStatics();
    static std::atomic<int> serial{0};
    // The process id keeps test programs running side by side apart, the serial the fixtures
    // within one: process 812 gets scrapwood_ui_812_0, then scrapwood_ui_812_1.
    data = fs::path(::testing::TempDir()) /
           ("scrapwood_ui_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // Process ids come round again, so saves of an earlier run may still lie here.
    fs::remove_all(data);
    fs::create_directories(data);

    assets = std::make_unique<Engine::AssetDatabase>(ContentDir());
    Engine::AssetDatabase::SetMain(assets.get());
    world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
    world->application.persistentDataPath = data.string();
    world->Module<Engine::RoutineScheduler>();
    world->Module<Engine::TweenManager>();
    world->Module<Engine::PlayerPrefs>();

    world->CreateGameObject("App")->AddComponent<Framework::AppBase>();
    auto root = Engine::GameObject::CreateDetachedWith<Engine::RectTransform>("UI");
    root->AddComponent<Engine::Canvas>();
    canvas = world->Attach(std::move(root));
    Frames(1); // the application host's start-up
}

UiFixture::~UiFixture() {
    world->Shutdown();
    world.reset();
    // The global pointer is cleared before the database it names is destroyed, so it never
    // dangles.
    Engine::AssetDatabase::SetMain(nullptr);
    assets.reset();
    Framework::App::ResetStatics();
    Framework::DataManager::UseStore(nullptr);
    std::error_code ec;
    // With an error code the removal doesn't throw; an exception leaving a destructor would end
    // the test program.
    fs::remove_all(data, ec);
}

Engine::GameObject* UiFixture::Spawn(const std::string& prefab, Engine::Transform* parent) {
    Engine::GameObject* original = assets->Load<Engine::GameObject>(prefab);
    if (!original) return nullptr;
    // The loaded original stays in the database; only its copy joins the world.
    return Engine::AttachDetached(Engine::CloneDetached(*original), parent ? parent : canvas->transform, nullptr);
}

void UiFixture::UseResources(const std::vector<std::pair<std::string, int>>& amounts) {
    using namespace Framework;
    App::settingsSaveData = std::make_shared<SettingsSaveData>();
    App::gameSaveData = std::make_shared<GameSaveData>();
    App::resources.clear();
    for (auto& [key, amount] : amounts) {
        // Each amount goes in twice, as stored record and as live counter. A key listed twice
        // gives two of each; nothing is merged.
        App::gameSaveData->resources.push_back(ResourceInfo{key, amount});
        auto counter = std::make_unique<Resource>(key);
        counter->Add(amount);
        App::resources.push_back(std::move(counter));
    }
}

std::string UiFixture::ReadSave(const std::string& key) const {
    // What is on the disk: the store's writer thread finishes its queue first.
    if (Engine::PlayerPrefs* store = Framework::DataManager::Store()) store->Save();
    // A save that doesn't exist reads as an empty string.
    std::ifstream in(data / "Saves" / (key + ".json"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Engine::GameObject* UiFixture::Find(Engine::GameObject* root, const std::string& path) {
    Engine::Transform* t = root ? root->transform->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

} // namespace UiTest
