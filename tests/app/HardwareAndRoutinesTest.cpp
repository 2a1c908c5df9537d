// The hardware check, the deferral utilities on the application's host, and the update
// registry with its updatable-object component.
#include "AppTestSupport.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/CoroutineManager.h"
#include "app/UpdatableGameObject.h"
#include "app/UpdateService.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"

using namespace Framework;
using Framework::Infrastructure::Services::UpdateService;

namespace {

// Puts an App into the fixture's world. Tests that run routines depend on it, because the routine
// host hangs below it.
struct Core : AppTest::GameFixture {
    App* app = nullptr;
    Core() { app = world->CreateGameObject("App")->AddComponent<App>(); }
};

TEST_F(Core, HardwareCheckPicksQualityOneOnWeakDevicesOnly) {
    // Each limit is tested on both sides: 2048 of system memory is weak and 2049 is not, 768 of
    // graphics memory is weak and 769 is not. A single weak property is enough for quality 1.
    struct Case {
        const char* gpu;
        int memory;
        int graphicsMemory;
        int quality;
    } cases[] = {
        {"Mali-G76", 4096, 2048, 0},
        {"Adreno (TM) 308", 8192, 4096, 1}, // the listed device, whatever its
                                            // memory
        {"adreno (tm) 308", 8192, 4096, 0}, // exact, case-sensitive
        {"Mali-G76", 2048, 2048, 1},
        {"Mali-G76", 2049, 2048, 0},
        {"Mali-G76", 4096, 768, 1},
        {"Mali-G76", 4096, 769, 0},
        {"Mali-G76", 4096, 0, 0}, // the driver did not say
    };
    int raised = 0;
    world->qualityLevelChanged.Add([&](int) { ++raised; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gpu) + " " + std::to_string(c.memory) + " " + std::to_string(c.graphicsMemory));
        world->qualityLevel = 0;
        // Cleared after the level is put back, so that only a change made by HardwareCheck is
        // counted.
        raised = 0;
        // Set to another value for each case, so the 60 below must come from this very call.
        world->targetFrameRate = -1;
        world->device.graphicsDeviceName = c.gpu;
        world->device.systemMemorySize = c.memory;
        world->device.graphicsMemorySize = c.graphicsMemory;
        app->HardwareCheck();
        EXPECT_EQ(world->qualityLevel, c.quality);
        // Comparing with the quality works because the level starts at 0: ending at 1 means one
        // notification, staying at 0 means none.
        EXPECT_EQ(raised, c.quality);
        EXPECT_EQ(world->targetFrameRate, 60);
    }
    // A rasteriser on the CPU is weak whatever the memory it reports.
    world->qualityLevel = 0;
    world->device.graphicsDeviceName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    world->device.softwareRenderer = true;
    // Plenty of system memory and an unreported amount of graphics memory would both leave the
    // level at 0, so the 1 below is down to the software renderer.
    world->device.systemMemorySize = 32768;
    world->device.graphicsMemorySize = 0;
    app->HardwareCheck();
    EXPECT_EQ(world->qualityLevel, 1);
    // The haptic default follows the platform name: on for the iPhone, off for Android.
    world->device.platform = "IPhonePlayer";
    EXPECT_TRUE(app->GetDefaultHapticSetting());
    world->device.platform = "Android";
    EXPECT_FALSE(app->GetDefaultHapticSetting());
}

TEST_F(Core, TheQualityThePlayerChoseWinsOverTheDevicesDefault) {
    auto& prefs = world->Module<Engine::PlayerPrefs>();
    // The first two cases store a choice opposite to what the device would get, so the stored
    // value must win. The last two store none and fall back to the device's default.
    struct Case {
        bool softwareRenderer;
        int chosen; // -1: no choice stored
        int quality;
    } cases[] = {{true, 0, 0}, {false, 1, 1}, {true, -1, 1}, {false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.softwareRenderer) + " " + std::to_string(c.chosen));
        // The preferences last through the loop. Without this the 1 stored by the second case
        // would still be there for the third, which needs no choice at all.
        prefs.DeleteKey(Engine::QUALITY_CHOICE_KEY);
        if (c.chosen >= 0) prefs.SetInt(Engine::QUALITY_CHOICE_KEY, c.chosen);
        world->qualityLevel = 0;
        world->device.softwareRenderer = c.softwareRenderer;
        app->HardwareCheck();
        EXPECT_EQ(world->qualityLevel, c.quality);
    }
}

TEST_F(Core, DeferredCallsRunOnTheApplicationHostAndOutliveTheirScene) {
    ASSERT_NE(AppBase::Coroutines(), nullptr);
    // The host is a child of the App object, which ties its life to the application instead of a
    // scene.
    EXPECT_EQ(AppBase::Coroutines()->transform()->parent(), app->transform());
    std::vector<std::string> calls;
    // The three calls are queued in the order delay, frame, until, and run in another order, each
    // when its own condition is met.
    Async::Delay(0.5f, [&] { calls.push_back("delay"); });
    Async::SkipFrame([&] { calls.push_back("frame"); });
    bool open = false;
    Async::WaitUntil([&] { return open; }, [&] { calls.push_back("until"); });
    Async::Delay(0.1f, nullptr); // no continuation: nothing happens

    Frames(1, 0.1);
    EXPECT_EQ(calls, std::vector<std::string>{"frame"});
    // Ten frames of 0.1 s at scale 0 add nothing to the delay. With 0.1 s before the pause and 0.5
    // s after it, the 0.5 s are then reached.
    world->time.timeScale = 0.0f; // the delay is scaled time
    Frames(10, 0.1);
    EXPECT_EQ(calls.size(), 1u);
    world->time.timeScale = 1.0f;
    Frames(5, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "delay"}));

    // A scene change does not stop them: the host lives with the application.
    world->scenes.SetBuildList({"Empty"});
    // Builds a scene without objects; returning true reports success.
    world->scenes.SetBuilder([](int, std::string&, std::vector<std::unique_ptr<Engine::GameObject>>&) { return true; });
    ASSERT_TRUE(world->scenes.LoadScene(0));
    // The condition turns true only after the scene has changed, so the call can come only from a
    // routine that survived the change.
    open = true;
    Frames(1);
    EXPECT_EQ(calls.back(), "until");

    Engine::RoutineHandle handle = Async::Delay(1.0f, [&] { calls.push_back("stopped"); });
    CoroutineManager::Stop(handle);
    // Stop also clears the handle it was given, so the caller is not left holding a stale one.
    EXPECT_FALSE(handle);
    // 90 frames at the default sixtieth of a second are 1.5 s, well past the 1 s delay, so a
    // routine still running would have fired.
    Frames(90);
    EXPECT_NE(calls.back(), "stopped");
}

struct Counter : Engine::Component, IUpdatable {
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void Tick() override { journal->push_back(name); }
};

TEST(UpdateRegistry, TicksInRegistrationOrderWhileActive) {
    // Not a component, which shows that the registry also serves plain objects and needs no world.
    struct Plain : IUpdatable {
        std::vector<std::string>* journal;
        std::string name;
        void Tick() override { journal->push_back(name); }
    };
    std::vector<std::string> journal;
    Plain a{}, b{};
    a.journal = b.journal = &journal;
    a.name = "a";
    b.name = "b";
    UpdateService service;
    EXPECT_TRUE(service.IsActive());
    service.Add(&a);
    service.Add(&b);
    service.Add(&a); // twice: ticked twice
    service.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    journal.clear();
    // The list goes from a, b, a to b, a: one call to Remove undoes one call to Add.
    service.Remove(&a); // the first registration only
    service.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));

    journal.clear();
    // Pausing stops the ticks but keeps the registrations, as the count at the end shows.
    service.SetIsActive(false);
    service.Tick();
    EXPECT_TRUE(journal.empty());
    service.Remove(&a);
    service.Remove(&a); // absent: nothing
    // The remaining a went with the first Remove above and the second found nothing, so b is left.
    EXPECT_EQ(service.Count(), 1);
}

TEST_F(Core, UpdatableObjectsRegisterTheirActiveDescendantsWhileEnabled) {
    UpdateService service;
    std::vector<std::string> journal;
    auto counter = [&](Engine::GameObject* go, const char* name) {
        auto* c = go->AddComponent<Counter>();
        c->journal = &journal;
        c->name = name;
        return c;
    };
    // Built detached so Construct runs before OnEnable, as the container does.
    auto root = Engine::GameObject::CreateDetached("Player");
    counter(root.get(), "root");
    Engine::GameObject* child = Engine::GameObject::CreateChild(root->transform, "Child");
    counter(child, "child");
    Engine::GameObject* hidden = Engine::GameObject::CreateChild(root->transform, "Hidden");
    counter(hidden, "hidden");
    // Switched off before the object joins the world, so its counter is not among the active
    // descendants to register.
    hidden->SetActive(false);
    auto* updatable = root->AddComponent<UpdatableGameObject>();
    updatable->Construct(&service);
    // The world takes ownership of the tree and enables it, which is when the counters are
    // registered. The plain pointer returned is for access only.
    Engine::GameObject* player = world->Attach(std::move(root));

    service.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"root", "child"}));

    player->SetActive(false);
    journal.clear();
    service.Tick();
    EXPECT_TRUE(journal.empty());
    // Zero shows that disabling took the counters out of the registry, rather than just keeping
    // them quiet.
    EXPECT_EQ(service.Count(), 0);
}

TEST_F(Core, TheUpdateServiceSkipsUpdatablesThatDied) {
    UpdateService service;
    std::vector<std::string> journal;
    auto* c = world->CreateGameObject("Gone")->AddComponent<Counter>();
    c->journal = &journal;
    c->name = "gone";
    service.Add(c);
    Engine::Object::Destroy(c->gameObject());
    // The object is destroyed during this frame without having been removed from the service,
    // which still holds its entry. From here on c must not be used.
    Frames(1);
    service.Tick();
    EXPECT_TRUE(journal.empty());
}

} // namespace
