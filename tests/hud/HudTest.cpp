// The HUD built from its prefab: counters in the order resources are met, the flights into and
// out of the display with their timings, hiding during cinematics, the notification queue and
// the debug grant.
#include "ui/UiTestSupport.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/ScenePools.h"
#include "app/WeaponConfig.h"
#include "cameras/CinematicsService.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "hud/CollectedResourceInfoWidget.h"
#include "hud/GameplayDialog.h"
#include "hud/ResourceCurrency.h"
#include "hud/UiDebugKeys.h"
#include "platform/content/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

using namespace Framework;
using Strings = std::vector<std::string>;

namespace {

// Exercises the heads-up display in a test world whose time moves through Frames, sixty to the
// second. Hud sets up a camera, a UIManager and a pool for units flying in the world; Start then
// fills the resources, spawns the dialog and opens it, so a test must call Start before it uses
// hud. From there the tests change resources, launch flights or raise the events of
// FakeCinematics, which lets a test decide when a cinematic begins and ends. Results are read from
// the counters, the pool and the save.
struct FakeCinematics : Infrastructure::Services::ICinematicsService {
    Engine::Event<> start, end;
    Engine::Event<>& OnIntroCinematicStart() override { return start; }
    Engine::Event<>& OnIntroCinematicEnd() override { return end; }
    bool IsShowingCinematic() const override { return false; }
};

struct Hud : UiTest::UiFixture {
    UIManager* ui = nullptr;
    GameplayDialog* hud = nullptr;
    FloatingInfoPool* worldPool = nullptr;
    // As a member of the derived struct it is destroyed before the base that provides the world,
    // which is why the destructor shuts the world down first.
    FakeCinematics cinematics;

    Hud() {
        Engine::GameObject* cam = world->CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Engine::Camera>();
        cam->transform->SetPosition({0, 10, -10});
        cam->transform->SetEulerAngles({45, 0, 0});
        ui = canvas->AddComponent<UIManager>();
        Engine::GameObject* pool = Engine::AttachDetached(
            Engine::CloneDetached(*assets->Load<Engine::GameObject>("Prefabs/UI/FloatingInfoPool")), nullptr,
            world->scenes.GetActiveScene());
        worldPool = pool->GetComponent<FloatingInfoPool>();
    }
    // The scene goes before the stand-in service it listens to.
    ~Hud() override { world->Shutdown(); }
    // Amounts and known keys are set before the dialog is spawned, and the pool and the cinematics
    // service are handed over before Init and Open. A failed ASSERT_NE leaves only this method,
    // not the calling test. The closing 15 frames let a quarter of a second pass.
    void Start(const std::vector<std::pair<std::string, int>>& amounts, Strings known = {}) {
        UseResources(amounts);
        App::gameSaveData->knownResources = known;
        hud = SpawnComponent<GameplayDialog>("Prefabs/UI/GameplayDialog");
        ASSERT_NE(hud, nullptr);
        hud->Construct(worldPool, &cinematics);
        ui->Init();
        hud->Open();
        Frames(15);
    }
    Strings CounterKeys() const {
        Strings keys;
        // A reference that is gone shows as "?", so the comparison fails with a readable list
        // instead of a crash.
        for (auto& c : hud->ResourcesInfoWidgets())
            keys.push_back(c ? c->Key() : "?");
        return keys;
    }
    ResourceConfig* Config(const std::string& key) const {
        for (auto& c : AppBase::Database()->resourcesConfigs)
            if (c->key == key) return c.Get();
        return nullptr;
    }
    int FlyingInWorld() const {
        int n = 0;
        for (ResourceCurrency* u : worldPool->GetComponentsInChildren<ResourceCurrency>(true))
            n += u->gameObject()->activeSelf();
        return n;
    }
};

// Two kinds are held and three stand at 0, so by default only Wood and MetalParts get a counter; a
// test brings in others by naming them as known or by a gain.
const std::vector<std::pair<std::string, int>> STOCK{
    {"Wood", 5}, {"Metal", 0}, {"WoodenPlanks", 0}, {"MetalParts", 2}, {"Tire", 0}};

TEST_F(Hud, CountersComeInTheOrderResourcesAreMet) {
    Start(STOCK, {"Tire"});
    EXPECT_EQ(CounterKeys(), (Strings{"Wood", "MetalParts", "Tire"})) << "held in database order, then known at 0";
    auto* tire = hud->FindCounter("Tire");
    auto amountText = [](CollectedResourceInfoWidget* c) {
        return UiTest::UiFixture::Find(c->gameObject(), "Amount")->GetComponent<Engine::Text>()->GetText();
    };
    EXPECT_EQ(amountText(tire), "0");
    EXPECT_LT(hud->FindCounter("MetalParts")->transform()->GetSiblingIndex(), tire->transform()->GetSiblingIndex())
        << "laid out in creation order";

    // A first Metal gain: the counter appears at the end, the key becomes known and is stored.
    App::GetResource("Metal")->Add(3);
    EXPECT_EQ(CounterKeys(), (Strings{"Wood", "MetalParts", "Tire", "Metal"}));
    EXPECT_EQ(amountText(hud->FindCounter("Metal")), "3");
    // The key that was saved as known comes first, then the two held ones, then the one just
    // gained.
    EXPECT_EQ(App::gameSaveData->knownResources, (Strings{"Tire", "Wood", "MetalParts", "Metal"}));
    EXPECT_NE(ReadSave("GameSaveData").find("\"Metal\""), std::string::npos);
    App::GetResource("Metal")->Add(-1);
    EXPECT_EQ(CounterKeys().size(), 4u) << "one counter per key";
    EXPECT_EQ(amountText(hud->FindCounter("Metal")), "2") << "spends update the counter too";
}

TEST_F(Hud, TheWeaponBadgeDrawsTheImageThatTakesTheWeaponsSprite) {
    Start(STOCK);
    Engine::GameObject* badgeImage = UiTest::UiFixture::Find(hud->gameObject(), "WeaponBadge/WeaponImage");
    ASSERT_NE(badgeImage, nullptr);
    auto* image = badgeImage->GetComponent<Engine::Image>();
    ASSERT_NE(image, nullptr);
    // The level's sprite goes into this image: it must be drawn, and show an axe before then.
    EXPECT_TRUE(image->enabled() && badgeImage->activeInHierarchy());
    EXPECT_NE(image->sprite, nullptr);
}

TEST_F(Hud, APaymentSendsUpToEightUnitsPerResourceOneResourcePerFrame) {
    Start(STOCK, {"Metal"});
    Engine::GameObject* building = world->CreateGameObject("Building");
    building->transform->SetPosition({4, 0, 6});
    bool done = false;
    std::vector<UpgradeResources> cost{{Config("Wood"), 25}, {Config("Metal"), 3}, {Config("Wood"), 0}};
    // The routine runs up to its first wait inside StartRoutine, so the Wood units are out before
    // any frame. Each entry sends its amount held between 1 and 8: 25 gives 8, 3 gives 3 and 0
    // gives 1, together 12.
    Engine::StartRoutine(*hud, hud->MoveCurrencyUIToWorldPos(cost, building->transform, [&] { done = true; }));
    EXPECT_EQ(FlyingInWorld(), 8) << "25 Wood: 8 units at once";
    Frames(1);
    EXPECT_EQ(FlyingInWorld(), 11) << "3 Metal in the next frame";
    Frames(1);
    EXPECT_EQ(FlyingInWorld(), 12) << "an amount of 0 still sends one unit";
    EXPECT_FALSE(done);
    // The callback comes on the frame after the last entry; the units then get 180 frames, three
    // seconds, to land.
    Frames(1);
    EXPECT_TRUE(done);
    Frames(180);
    EXPECT_EQ(FlyingInWorld(), 0) << "every unit freed itself at the building";
}

TEST_F(Hud, ACollectedUnitIsCreditedAtArrivalAndPulsesItsCounter) {
    Start(STOCK);
    auto* wood = hud->FindCounter("Wood");
    Engine::Transform* t = wood->transform();
    // Crediting is left to the callback passed with the flight; here it only counts arrivals.
    int arrived = 0;
    hud->MoveCurrencyWorldToUIPos(
        {0, 0, 5}, "Wood", [&] { ++arrived; }, 0.5f);
    Frames(24); // 0.4 s
    EXPECT_EQ(arrived, 0) << "not at pickup";
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4);
    Frames(7); // arrival at 0.5 s
    EXPECT_EQ(arrived, 1);
    Frames(8); // 0.13 s into the 0.15 s growth
    EXPECT_GT(t->localScale().x, 1.1f);
    // Frame 49 is about 0.3 s after the arrival, so both the growth and the return are over.
    Frames(10);
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4) << "back within 0.25 s";

    // Without a counter the unit goes to the default target and is still credited.
    hud->MoveCurrencyWorldToUIPos(
        {0, 0, 5}, "Tire", [&] { ++arrived; }, 0.2f);
    Frames(20);
    EXPECT_EQ(arrived, 2);
    // No frame passes before the check: an unknown key runs the callback inside the call, so the
    // gain is not lost.
    hud->MoveCurrencyWorldToUIPos(
        {0, 0, 5}, "Gold", [&] { ++arrived; }, 0.2f);
    EXPECT_EQ(arrived, 3) << "an unknown key is logged and credited at once";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "can't fly Gold"));
}

TEST_F(Hud, HidesDuringTheIntroCinematicWhileEnabled) {
    Start(STOCK);
    auto* group = hud->GetComponent<Engine::CanvasGroup>();
    // The opacity changes within Raise itself, as no frame runs before the check.
    cinematics.start.Raise();
    EXPECT_EQ(group->alpha(), 0.0f);
    cinematics.end.Raise();
    EXPECT_EQ(group->alpha(), 1.0f);
    hud->gameObject()->SetActive(false);
    EXPECT_EQ(cinematics.start.Count(), 0) << "the listeners leave with the object";
}

TEST_F(Hud, NotificationsShowOneAtATimeForTheClipLength) {
    auto* notes = SpawnComponent<ActionCompletedNotificationDialog>("Prefabs/UI/NotificationDialog");
    ASSERT_NE(notes, nullptr);
    ui->Init();
    notes->Open();
    auto* title = UiTest::UiFixture::Find(notes->gameObject(), "Banner/Title")->GetComponent<Engine::Text>();
    for (const char* t : {"WEAPON", "PLANKS", "TRUCK"})
        notes->EnqueueNotification(Notification{nullptr, t, "DONE"});
    Frames(1);
    EXPECT_EQ(title->GetText(), "WEAPON");
    EXPECT_EQ(notes->QueuedCount(), 2u);
    // The 2.6 s clip is 156 frames. The title read at frame 1 still holds at 151, the second is up
    // at 159, the third at 316, and by 476 nothing is showing.
    Frames(150); // 2.5 s of the 2.6 s clip
    EXPECT_EQ(title->GetText(), "WEAPON");
    Frames(8);
    EXPECT_EQ(title->GetText(), "PLANKS");
    Frames(157);
    EXPECT_EQ(title->GetText(), "TRUCK");
    EXPECT_EQ(notes->QueuedCount(), 0u);
    Frames(160);
    EXPECT_FALSE(notes->IsShowingNotification());
}

TEST_F(Hud, TheDebugGrantFollowsTheLedgerRule) {
    Start(STOCK);
    UiDebugKeys::GrantEveryResource(10);
    // Wood goes from 5 to 15 in the live amount, the save data and the stored text; the record at
    // index 4 goes from 0 to 10.
    EXPECT_EQ(App::GetResource("Wood")->Amount(), 15);
    EXPECT_EQ(App::gameSaveData->resources[0].Amount, 15);
    EXPECT_EQ(App::gameSaveData->resources[4].Amount, 10);
    EXPECT_EQ(CounterKeys().size(), 5u) << "every resource now has a counter";
    std::string stored = ReadSave("GameSaveData");
    EXPECT_NE(stored.find("\"Amount\": 15"), std::string::npos) << stored;
}

} // namespace
