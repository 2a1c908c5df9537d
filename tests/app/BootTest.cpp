// Boot and start-up over a small game: the boot asset, App.Init (records, the tutorial reset,
// the record's completion, the counters), the intro's hand-over, the controllers' start-up and
// pause handling, and what a scene change does to the pause state.
#include "AppTestSupport.h"
#include "DialogDoubles.h"

#include "app/App.h"
#include "app/AppBoot.h"
#include "app/DataManager.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "scenes/SceneKinds.h"
#include "ui/UIManager.h"

#include <algorithm>

using namespace Framework;
using AppTest::DialogJournal;

namespace {

// The same string as the Id that WriteMiniGame writes for its one weapon.
const char* AXE_ID = "3f2b8c4e-1a5d-4e6f-9b7a-2c8d4e6f8a0b";

// The usual order in a test is StoreGame, if a saved record is wanted, then Start, then one frame.
// App::gameSaveData is still empty right after Start, so reading it sooner would dereference
// nothing.
struct Boot : AppTest::GameFixture {
    // Files are written before the content is opened, and the app is booted before the first scene
    // loads. A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
    void Start(const std::string& campController = "Framework.Game") {
        AppTest::WriteMiniGame(content.path(), campController);
        UseContent();
        AppBoot::BootUp(*world);
        ASSERT_TRUE(world->scenes.LoadScene(0));
    }
    // Writes the file directly, past the preference store, so it has to happen before Start for
    // the app to load it.
    void StoreGame(const std::string& json) { AppTest::WriteText(SavePath("GameSaveData"), json); }
    // Opens and closes seen since the last call (init lines left out).
    std::vector<std::string> TakeJournal() {
        // Reading also empties the journal, init lines included. Tests therefore call this once
        // after start-up to discard old entries, and the next call returns only what followed.
        std::vector<std::string> out;
        for (auto& line : DialogJournal())
            if (line.find(".init") == std::string::npos) out.push_back(line);
        DialogJournal().clear();
        return out;
    }
    // The default limit of 300 frames is 5 s of game time at 60 frames a second, well beyond the
    // intro's one second. While no scene is active the name is empty and the loop just goes on.
    bool ReachScene(const std::string& name, int maxFrames = 300) {
        return FramesUntil([&] { return ActiveSceneName() == name; }, maxFrames);
    }
};

TEST_F(Boot, WithoutTheBootAssetNothingStarts) {
    // build.json is the only content file, so the boot finds no AppBoot asset: it logs the error
    // and leaves no application behind.
    AppTest::WriteText(content.path() / "build.json", R"({"scenes": []})");
    UseContent();
    AppBoot::BootUp(*world);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "No AppBoot found! Please create one in Resources root and attach App object to it!"));
    EXPECT_EQ(AppBase::Application(), nullptr);
}

TEST_F(Boot, FirstLaunchStoresBothRecordsAndCompletesTheRecordInMemory) {
    Start();
    EXPECT_NE(AppBase::Application(), nullptr);
    EXPECT_NE(AppBase::Database(), nullptr);
    EXPECT_FALSE(App::gameSaveData) << "Init waits about one frame";
    Frames(1);
    ASSERT_TRUE(App::gameSaveData);
    EXPECT_EQ(world->targetFrameRate, 60);

    // Settings: haptics off on this (non-iPhone) player, and that is what is stored.
    EXPECT_FALSE(App::settingsSaveData->hapticsEnabled);
    std::string settings = AppTest::ReadText(SavePath("SettingsSaveData"));
    EXPECT_NE(settings.find("\"hapticsEnabled\": false"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"effectsEnabled\": true"), std::string::npos) << settings;

    // Progress: stored fresh; the slots, the weapon and the resources are in memory only.
    std::string stored = AppTest::ReadText(SavePath("GameSaveData"));
    // The file still has an empty list while the record in memory has 17 entries, which shows that
    // the record was stored before it was filled up.
    EXPECT_NE(stored.find("\"levelEvents\": []"), std::string::npos) << stored;
    const GameSaveData& save = *App::gameSaveData;
    EXPECT_EQ(save.levelEvents.size(), 17u);
    ASSERT_EQ(save.weapons.size(), 1u);
    EXPECT_EQ(save.weapons[0].id, AXE_ID);
    EXPECT_EQ(save.weapons[0].level, 1);
    // The stored record names no weapon, so the first launch also selects the database's only one
    // as the current weapon.
    EXPECT_EQ(save.currentWeaponId, AXE_ID);
    ASSERT_EQ(save.resources.size(), 2u);
    EXPECT_EQ(save.resources[0].Key, "Wood");
    EXPECT_EQ(save.resources[1].Key, "Metal");
    ASSERT_EQ(App::resources.size(), 2u);
    EXPECT_EQ(App::GetResource("Metal")->Amount(), 0);
    EXPECT_FALSE(log.Contains("Gained")); // zero amounts log nothing

    EXPECT_TRUE(Scene::GameReady());
    EXPECT_EQ(AppBase::scene.Get(), world->FindObjectOfType<Intro>());
}

// With the tutorial unfinished, newGame and knownResources return to their fresh values whatever
// was stored. Only completedLevel 1 survives, so a stored 1 stays 1 while a stored 2 falls back to
// 0.
TEST_F(Boot, AnUnfinishedTutorialStartsFromAFreshRecordExceptTheDrivingLevel) {
    struct Case {
        int stored;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The fixture is built once per test, not once per case, so each case resets the statics,
        // makes its own world and removes the saves that the previous case left in the shared data
        // folder.
        App::ResetStatics();
        MakeWorld();
        AppTest::fs::remove_all(data.path() / "Saves");
        StoreGame(R"({"completedLevel": )" + std::to_string(c.stored) +
                  R"(, "newGame": false, "tutorialCompleted": false, "knownResources": ["Wood"]})");
        Start();
        Frames(1);
        ASSERT_TRUE(App::gameSaveData);
        EXPECT_EQ(App::gameSaveData->completedLevel, c.expected);
        EXPECT_TRUE(App::gameSaveData->newGame);
        EXPECT_TRUE(App::gameSaveData->knownResources.empty());
        // Checks the disk as well, since a reset made only in memory would leave the old level for
        // the next launch.
        EXPECT_NE(AppTest::ReadText(SavePath("GameSaveData")).find("\"completedLevel\": " + std::to_string(c.expected)),
                  std::string::npos);
        world->Shutdown();
    }
}

// The same stored level is run with the tutorial unfinished and finished. Only the unfinished one
// counts as a progress reset and drops the cinematic key; the unrelated key "Other" must survive
// both, so the reset may not clear the whole store.
TEST_F(Boot, AProgressResetForgetsThePlayedCinematicsAndAFinishedTutorialKeepsThem) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        App::ResetStatics();
        MakeWorld();
        AppTest::fs::remove_all(data.path() / "Saves");
        // The files are laid out as the store keeps integers: the key, then ".int". They are
        // written before Start so that the store finds them.
        AppTest::WriteText(data.path() / "Saves" / "ResourceCinematicPlayed.giant-tree.int", "1");
        AppTest::WriteText(data.path() / "Saves" / "Other.int", "1");
        StoreGame(std::string(R"({"completedLevel": 1, "tutorialCompleted": )") + (finished ? "true" : "false") + "}");
        Start();
        Frames(1);
        auto& prefs = world->Module<Engine::PlayerPrefs>();
        // Brings pending changes to disk before the files are examined.
        ASSERT_TRUE(prefs.Save());
        // A second store opened on the same folder sees what was really written, not what the
        // running one holds in memory. For this key the expected answer is the value of finished
        // itself.
        EXPECT_EQ(Engine::PlayerPrefs(data.path().string()).HasKey("ResourceCinematicPlayed.giant-tree"), finished);
        EXPECT_TRUE(Engine::PlayerPrefs(data.path().string()).HasKey("Other"));
        world->Shutdown();
    }
}

// The database knows Wood and Metal, the record holds Metal 7 and Scrap 2. The merge keeps stored
// entries in their order, even the unknown Scrap, and appends the missing Wood with 0, giving
// Metal, Scrap, Wood.
TEST_F(Boot, AFinishedTutorialKeepsTheRecordAndMergesNewResources) {
    StoreGame(R"({"resources": [{"Key": "Metal", "Amount": 7}, {"Key": "Scrap", "Amount": 2}],
                  "weapons": [{"id": "other", "level": 3}], "currentWeaponId": "other",
                  "completedLevel": 1, "tutorialCompleted": true, "levelEvents": [{"completed": true, "sent": true}]})");
    Start();
    Frames(1);
    const GameSaveData& save = *App::gameSaveData;
    ASSERT_EQ(save.resources.size(), 3u);
    EXPECT_EQ(save.resources[0].Key, "Metal");
    EXPECT_EQ(save.resources[0].Amount, 7);
    EXPECT_EQ(save.resources[1].Key, "Scrap");
    EXPECT_EQ(save.resources[2].Key, "Wood");
    EXPECT_EQ(save.resources[2].Amount, 0);
    // Lists that already have entries are left alone: one level event is not topped up to 17, and
    // the axe is not added beside "other".
    EXPECT_EQ(save.levelEvents.size(), 1u);
    ASSERT_EQ(save.weapons.size(), 1u);
    EXPECT_EQ(save.currentWeaponId, "other");
    EXPECT_EQ(App::GetResource("Metal")->Amount(), 7);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Gained <color=yellow>7</color> Metal"));

    // The application's handler is every counter's first subscriber.
    int anyChanged = 0;
    App::OnAnyResourceChanged.Add([&] { ++anyChanged; });
    // Adding 0 changes no amount but still raises the event, so one call is enough to count one
    // notification.
    App::GetResource("Wood")->Add(0);
    EXPECT_EQ(anyChanged, 1);
}

// An empty record has completedLevel 0, so the next index is 0 + 1 = 1, Drive; a completed level 1
// gives 1 + 1 = 2, Camp.
TEST_F(Boot, TheIntroHandsOverToBuildIndexCompletedLevelPlusOneAfterOneSecond) {
    struct Case {
        const char* record;
        const char* next;
    } cases[] = {{"{}", "Drive"}, {R"({"completedLevel": 1, "tutorialCompleted": true})", "Camp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // The log is shared by both cases. Without this the first case's "Scene was changed to"
        // line would fail the second case's check that nothing has changed yet.
        log.Clear();
        App::ResetStatics();
        MakeWorld();
        AppTest::fs::remove_all(data.path() / "Saves");
        StoreGame(c.record);
        Start();
        Frames(1);
        Frames(50); // 0.83 s
        EXPECT_EQ(ActiveSceneName(), "Intro");
        EXPECT_FALSE(log.Contains("Scene was changed to"));
        // Another 120 frames are 2 s, ample for what is left of the intro's second and the change
        // itself.
        ASSERT_TRUE(ReachScene(c.next, 120));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, std::string("Scene was changed to ") + c.next));
        EXPECT_EQ(world->scenes.GetActiveScene()->buildIndex(), std::string(c.next) == "Drive" ? 1 : 2);
        world->Shutdown();
    }
}

TEST_F(Boot, UiIsNotProcessedWhileTheSceneChanges) {
    Start();
    Frames(1);
    UIManager::Instance()->OpenDialog("Framework.PauseDialog");
    Frames(5);
    // The one open dialog is processed once per frame, so five frames count five.
    EXPECT_EQ(AppTest::RecordingDialog::processed, 5);
    // Together with the earlier 1 + 5 this makes 61 frames, about 1.02 s.
    Frames(55); // past the intro's second: the change has started
    int before = AppTest::RecordingDialog::processed;
    EXPECT_LT(before, 61);
    Frames(10);
    // Ten more frames must add nothing, although the dialog was never closed.
    EXPECT_EQ(AppTest::RecordingDialog::processed, before);
}

TEST_F(Boot, AfterASceneChangeOnlyTheNewControllerHandlesPause) {
    Start();
    Frames(1);
    ASSERT_TRUE(ReachScene("Drive"));
    // One subscriber means the Drive controller alone; a handler left behind by Intro would make
    // it two.
    EXPECT_EQ(App::OnGamePausedChanged.Count(), 1);
    // Drops the entries from start-up and the scene change, so the comparisons below see only the
    // effects of pausing.
    TakeJournal();

    App::PauseGame(0);
    Frames(1);
    EXPECT_TRUE(App::Paused());
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"PauseDialog.open"});

    App::ResumeGame(0);
    Frames(1);
    EXPECT_FALSE(App::Paused());
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"PauseDialog.close"});

    // While the driving tutorial shows its hint, its own pause shows no pause dialog.
    auto* tutorial = UIManager::Instance()->GetDialog<CarTutorialDialog>();
    ASSERT_NE(tutorial, nullptr);
    AppTest::CarTutorialAccess::SetShowing(*tutorial, true);
    App::PauseGame(0.2f);
    // 20 frames are 0.33 s, longer than the 0.2 s pause transition, so the app is fully paused
    // when the journal is found empty.
    Frames(20);
    EXPECT_TRUE(App::Paused());
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(Boot, ASceneChangeForcesRunningStateWithoutAPauseEvent) {
    StoreGame(R"({"completedLevel": 1, "tutorialCompleted": true})");
    Start();
    Frames(1);
    App::PauseGame(0);
    Frames(1);
    ASSERT_TRUE(App::Paused());
    int events = 0;
    // Subscribed after the pause took effect, so the count covers only what the scene load raises.
    App::OnGamePausedChanged.Add([&](bool) { ++events; });
    // Time is frozen, so the intro's hand-over waits; the next scene comes from a direct load.
    world->scenes.LoadScene(2);
    // No frame runs between the load and these checks: the pause flag and the time scale are
    // already restored when LoadScene returns.
    EXPECT_FALSE(App::Paused());
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_EQ(events, 0);
}

// The resume has to start from a time scale of 0, where a transition on scaled time would never
// advance.
TEST_F(Boot, PauseAndResumeRunOnRealTime) {
    Start();
    Frames(1);
    App::PauseGame(0);
    Frames(1);
    ASSERT_EQ(world->time.timeScale, 0.0f);
    bool done = false;
    App::ResumeGame(0.4f, [&] { done = true; });
    // 0.2 s of the 0.4 s transition: the scale lies between 0 and 1, and the app still counts as
    // paused until the end is reached.
    Frames(1, 0.2);
    EXPECT_GT(world->time.timeScale, 0.0f);
    EXPECT_LT(world->time.timeScale, 1.0f);
    EXPECT_TRUE(App::Paused());
    // 0.6 s in total, past the end, so the scale is exactly 1 and the callback has run.
    Frames(2, 0.2);
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(App::Paused());

    App::TogglePause();
    Frames(1);
    EXPECT_TRUE(App::Paused());
    App::TogglePause();
    Frames(1);
    EXPECT_FALSE(App::Paused());
}

// Level 1 with an unfinished tutorial is the one combination that keeps its level through the
// reset, so the intro leads to Camp and Game takes its tutorial branch there.
TEST_F(Boot, GameStartsTheWorldAndTakesTheTutorialPath) {
    StoreGame(R"({"completedLevel": 1, "tutorialCompleted": false})");
    Start();
    Frames(1);
    TakeJournal();
    ASSERT_TRUE(ReachScene("Camp"));
    EXPECT_NE(Game::Current(), nullptr);
    // The order matters as much as the names: the tutorial opens before the buildings are
    // initialised, and the fade opens and closes last.
    std::vector<std::string> expected{"TutorialDialog.open", "Building.Init", "ActionCompletedNotificationDialog.open",
                                      "FadeDialog.open", "FadeDialog.close"};
    EXPECT_EQ(TakeJournal(), expected);

    // The first on-foot start clears newGame and stores it.
    EXPECT_FALSE(App::gameSaveData->newGame);
    EXPECT_NE(AppTest::ReadText(SavePath("GameSaveData")).find("\"newGame\": false"), std::string::npos);
    // The spawn point made the player at its own position.
    ASSERT_NE(PlayerBehaviour::Instance(), nullptr);
    // The position is the one WriteMiniGame gives the Spawn object.
    EXPECT_EQ(PlayerBehaviour::Instance()->transform()->position(), Engine::Vector3(0, 0, -3));
    EXPECT_EQ(PlayerBehaviour::Instance()->GetName(), "Player");

    App::PauseGame(0);
    Frames(1);
    // On foot, pausing also hides the gameplay dialog, and resuming brings it back; in both
    // directions the pause dialog comes first.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"PauseDialog.open", "GameplayDialog.close"}));
    App::ResumeGame(0);
    Frames(1);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"PauseDialog.close", "GameplayDialog.open"}));
}

TEST_F(Boot, GameWithTheTutorialDoneOpensObjectivesAndTheHud) {
    StoreGame(R"({"completedLevel": 1, "tutorialCompleted": true, "newGame": false})");
    Start();
    Frames(1);
    TakeJournal();
    ASSERT_TRUE(ReachScene("Camp"));
    std::vector<std::string> journal = TakeJournal();
    // Stops the test before the two index reads below if the journal is too short. Later entries
    // are left open, except that the tutorial must not be among them.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "ObjectiveDialog.open");
    EXPECT_EQ(journal[1], "GameplayDialog.open");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "TutorialDialog.open"), 0);
}

// The same record as in the tutorial test, but with CampScene as controller: objectives and
// gameplay dialog open without the tutorial, and the loading dialog takes the place of the fade.
TEST_F(Boot, CampSceneWorksAtIndexTwoAndRunsItsBoostsOnGameTime) {
    StoreGame(R"({"completedLevel": 1, "tutorialCompleted": false})");
    Start("Framework.CampScene");
    Frames(1);
    TakeJournal();
    ASSERT_TRUE(ReachScene("Camp"));
    std::vector<std::string> expected{"ObjectiveDialog.open", "GameplayDialog.open",
                                      "Building.Init",        "ActionCompletedNotificationDialog.open",
                                      "LoadingDialog.open",   "LoadingDialog.close"};
    EXPECT_EQ(TakeJournal(), expected);

    CampScene* camp = CampScene::Current();
    ASSERT_NE(camp, nullptr);
    std::vector<BoostState> seen;
    camp->OnDoubleDamageChange.Add([&](BoostState s) { seen.push_back(s); });
    float start = world->time.time;
    camp->EnableDoubleDamage();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].enabled);
    // The boost lasts 120 s, and its end is fixed on the game clock when it is enabled.
    EXPECT_FLOAT_EQ(seen[0].endTime, start + 120.0f);

    App::PauseGame(0); // paused time does not count
    // 60 s pass on the clock while paused. If they counted, the boost would be over by the next
    // check, at 60 + 119 = 179 s.
    Frames(60, 1.0);
    App::ResumeGame(0);
    Frames(357, 1.0 / 3.0); // 119 s of game time
    EXPECT_TRUE(camp->DoubleDamageEnabled().enabled);
    // About one second of the boost is left; the limit of 400 frames, some 133 s, only keeps a
    // boost that never ends from hanging the test.
    EXPECT_TRUE(FramesUntil([&] { return !camp->DoubleDamageEnabled().enabled; }, 400, 1.0 / 3.0));
    ASSERT_EQ(seen.size(), 2u);
    // The second and last notification carries a default BoostState, which is how subscribers
    // learn that the boost has ended.
    EXPECT_EQ(seen[1], BoostState{});
    EXPECT_GE(world->time.time, start + 120.0f);
}

} // namespace
