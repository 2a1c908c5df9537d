// The car and its level: constant speed and the steering loss, the walls' throw-back (one
// impact at a time), the steering hint's decisive swipe, the car camera's sideways weight and
// the hit-counting shake, the cinematic's longest clip, the end of the road firing once, the
// cinematic of a chosen resource's death (played once, also across starts); the pause button
// held by the hint and hidden by a cinematic.
#include "DrivingTestSupport.h"

#include "app/App.h"
#include "app/SaveRecords.h"
#include "app/SceneChangeService.h"
#include "app/UpdateService.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/Cinematic.h"
#include "cameras/CinematicsService.h"
#include "driving/CarBehaviour.h"
#include "driving/CarCameras.h"
#include "driving/CarCinematicTrigger.h"
#include "driving/CarMovement.h"
#include "driving/CarTutorialDialog.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/ResourceDeathCinematicsTrigger.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/shake/ShakePreset.h"
#include "platform/shake/Shaker.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/autoplay/DrivingStrategy.h"
#include "ui/Button.h"
#include "ui/OverlayDialog.h"
#include "ui/UIManager.h"

using namespace Framework;
using namespace Framework::Infrastructure::Services;

namespace DrivingTest {
namespace {

TEST_F(Road, WithoutControlsTheCarDrivesStraightAtItsSpeedAndSteeringCostsTwoAtFullLock) {
    movement->roadWidth = 100; // no walls in reach
    float x0 = CarPosition().x;
    Seconds(1);
    // The car covers 12 units in one second without any input, which gives the base speed that the
    // steering loss below is taken from.
    EXPECT_NEAR(CarPosition().x - x0, 12.0f, 0.01f);
    EXPECT_NEAR(CarPosition().z, 0.0f, 1e-4f);
    // The axis stays at full lock from here on. The first half second must ignore it, and the
    // three seconds after the unlock give the steering time to build up to 1.
    input().SetScriptedAxis("Horizontal", 1);
    Seconds(0.5);
    EXPECT_EQ(movement->steerAmount, 0.0f) << "input ignored while the controls are locked";
    movement->controlsEnabled = true;
    Seconds(3);
    EXPECT_NEAR(movement->steerAmount, 1.0f, 1e-3f);
    // 12 minus 2 at full lock. The loss is tied to the steer amount, so the speed settles together
    // with it.
    EXPECT_NEAR(movement->CurrentSpeed(), 10.0f, 1e-2f);
    EXPECT_LT(CarPosition().z, -0.5f) << "steering right turns the car towards -Z";
}

TEST_F(Road, AWallThrowsTheCarBackOnceAndGivesTheControlsBackAfterTheImpact) {
    movement->SetEnabled(true);
    movement->controlsEnabled = true;
    int smashed = 0;
    movement->OnWallSmashed.Add([&] { ++smashed; });
    // Placed exactly on the line, so the contact test has to include equality.
    car->transform()->SetPosition({0, 0, 3}); // exactly on the +Z wall line: touching
    // TouchingWallRight answers for the wall at +Z, while a positive steer turns the car towards
    // -Z. The two senses of right must not be mixed when the throw-back's sign is changed.
    EXPECT_TRUE(movement->TouchingWallRight());
    Frames(1);
    EXPECT_EQ(smashed, 1);
    EXPECT_FALSE(movement->controlsEnabled);
    // Pushed 0.2 past the line by hand, so the contact would certainly fire again if a running
    // impact did not block it.
    car->transform()->SetPosition({CarPosition().x, 0, 3.2f}); // still in contact mid-impact
    Frames(3);
    EXPECT_EQ(smashed, 1) << "no second impact while one runs";
    // The limit of 60 frames, one second, keeps the loop from hanging if the controls never come
    // back.
    int frames = 0;
    while (!movement->controlsEnabled && frames++ < 60) Frames(1);
    // One frame and then three have already passed, so 0.2 - 4/60 = 0.133 s remain, about 8
    // frames. The tolerance is a little over two frames.
    EXPECT_NEAR(frames / 60.0f, 0.2f - 4 / 60.0f, 0.04f) << "the impact takes 0.2 s";
    // A positive steer leads towards -Z, away from the wall at +Z.
    EXPECT_NEAR(movement->steerAmount, 0.4f, 0.01f) << "steered away from the wall";
    EXPECT_LT(CarPosition().z, 3.0f);
}

TEST_F(Road, ASecondCarRemovesItselfAndTheFirstStaysTheCar) {
    auto* second = world->CreateGameObject("Second")->AddComponent<CarBehaviour>();
    (void)second;
    // The fixture's car holds the instance already. This frame lets the second component find that
    // out and remove itself.
    Frames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "CarBehaviour already exists, deleting this component"));
    EXPECT_EQ(CarBehaviour::Instance(), car);
}

TEST_F(Road, TheHintDismissesOnlyOnADecisiveSwipeOnceTheGameHasStopped) {
    Engine::GameObject* go = world->CreateGameObject("Hint");
    // The canvas group is added before the dialog is initialised. The end of the test reads its
    // alpha to see that the hint has faded out.
    auto* group = go->AddComponent<Engine::CanvasGroup>();
    auto* hint = go->AddComponent<CarTutorialDialog>();
    hint->showTutorialDelay = 0.5f;
    hint->Init();
    hint->Open();
    int completed = 0;
    hint->OnTutorialCompleted.Add([&] { ++completed; });
    // There is no UIManager in this test, so the hint is driven by hand after each frame. It gets
    // a fixed 1/60 s instead of scaled time, since it must keep running while the time scale is 0.
    // Adding 0.5 rounds to whole frames, where a bare cast could lose one.
    auto process = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Frames(1);
            hint->Process(1.0f / 60.0f);
        }
    };
    input().SetScriptedAxis("Horizontal", 1);
    process(0.4);
    EXPECT_FALSE(hint->ShowingTutorial());
    EXPECT_EQ(completed, 0) << "a swipe during the delay does nothing";
    // Released at 0.4 s, before the 0.5 s delay is over, so the hint comes up with the stick at
    // rest and is not dismissed by the earlier swipe.
    input().SetScriptedAxis("Horizontal", 0);
    process(0.5);
    EXPECT_TRUE(hint->ShowingTutorial());
    // Two separate states have to agree: the world's time stands still and the app counts as
    // paused.
    EXPECT_EQ(world->time.timeScale, 0.0f);
    EXPECT_TRUE(App::Paused());
    // The limit itself does not count, only values beyond it. The sign is negative here, so a
    // swipe to the left has to work as well.
    input().SetScriptedAxis("Horizontal", -0.8f);
    process(0.2);
    EXPECT_EQ(completed, 0) << "exactly 0.8 is not decisive";
    input().SetScriptedAxis("Horizontal", -0.81f);
    process(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(hint->ShowingTutorial());
    // The axis is still held past the limit for this second, so a repeated completion would show.
    // The time also lets the time scale return to 1 and the hint fade out.
    process(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-3f);
}

// A level's UI root: the overlay with its pause button, and the steering hint.
struct RoadUi {
    UIManager* ui = nullptr;
    OverlayDialog* overlay = nullptr;
    Button* pause = nullptr;
    CarTutorialDialog* hint = nullptr;
    // Builds the objects in the given world, which owns them; the members are plain pointers and
    // must not be used once that world is gone.
    explicit RoadUi(Engine::World& world) {
        Engine::GameObject* root = world.CreateGameObject("UI");
        ui = root->AddComponent<UIManager>();
        Engine::GameObject* o = Engine::GameObject::CreateChild(root->transform, "Overlay");
        overlay = o->AddComponent<OverlayDialog>();
        pause = Engine::GameObject::CreateChild(o->transform, "PauseButton")->AddComponent<Button>();
        overlay->pauseButton = pause;
        Engine::GameObject* h = Engine::GameObject::CreateChild(root->transform, "Hint");
        h->AddComponent<Engine::CanvasGroup>();
        hint = h->AddComponent<CarTutorialDialog>();
        // Comes last, when the overlay with its button and the hint are already in place under the
        // root.
        ui->Init();
    }
};

// Every pause the game reaches is either the player's (the pause dialog opens) or the hint's
// (it does not, because the hint shows): a press from the start of the slow-down until the
// dismissal must reach none.
TEST_F(Road, ThePauseButtonIsIgnoredFromTheHintsSlowDownUntilItsDismissal) {
    RoadUi ui(*world);
    ui.hint->showTutorialDelay = 0.5f;
    ui.ui->OpenDialog<CarTutorialDialog>();
    int playerPauses = 0;
    // Counts a pause as the player's when the hint is not showing at that moment. The hint pauses
    // the game too, so counting each pause would mix up the two causes.
    Engine::EventHandle h = App::OnGamePausedChanged.Add([&](bool paused) {
        if (paused && !ui.hint->ShowingTutorial()) ++playerPauses;
    });
    auto process = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Frames(1);
            ui.ui->Process(1.0f / 60.0f);
        }
    };
    // 0.55 s is 33 frames against a delay of 30, so three frames of the slow-down have run. The
    // two checks below make sure the press really lands in that gap, with time still moving and no
    // hint yet.
    process(0.55); // the slow-down has begun, the hint is not up yet
    ASSERT_FALSE(ui.hint->ShowingTutorial());
    ASSERT_GT(world->time.timeScale, 0.0f);
    ui.pause->OnClick.Raise();
    process(0.3);
    EXPECT_TRUE(ui.hint->ShowingTutorial()) << "the hint still shows after a press in its slow-down";
    // A second press, this time with the hint on screen and the game stopped.
    ui.pause->OnClick.Raise();
    process(0.1);
    EXPECT_EQ(playerPauses, 0);

    input().SetScriptedAxis("Horizontal", 1);
    process(0.1);
    input().SetScriptedAxis("Horizontal", 0);
    ASSERT_TRUE(ui.hint->TutorialCompleted());
    // Time must be back at full speed before the last press, or the button could still be held by
    // the slow-down.
    process(1.0);
    ASSERT_EQ(world->time.timeScale, 1.0f);
    ui.pause->OnClick.Raise();
    process(0.1);
    EXPECT_EQ(playerPauses, 1) << "after the dismissal the button pauses again";
    // The event is static and the handler captures locals by reference, so it must be removed
    // before they go out of scope.
    App::OnGamePausedChanged.Remove(h);
}

// Replaces the on-foot camera rig with the car's rig for tests that place the car by hand. The old
// rig is destroyed first and given a frame to go, so the two do not exist side by side.
struct Cameras : Road {
    CarCameraBehaviour* rig = nullptr;
    Engine::Shaker* shaker = nullptr;
    Cameras() {
        Engine::Object::Destroy(CameraBehaviour::Instance()->gameObject()); // the on-foot rig
        Frames(1);
        Engine::GameObject* go = world->CreateGameObject("CarRig");
        shaker = go->AddComponent<Engine::Shaker>();
        rig = go->AddComponent<CarCameraBehaviour>();
        rig->carMovement = movement;
        // The car stands still, so its position is exactly what the test sets.
        movement->SetEnabled(false);
    }
};

TEST_F(Cameras, TheCarRigFollowsTheCarSidewaysByItsWeight) {
    rig->SetFollowTarget(car->transform(), {0, 8, -13}, {24, 90, 0}, 1000, false, false);
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(weight);
        // With the car at z = 2 the weights 0, 0.5 and 1 put the rig at z = 0, 1 and 2. Along the
        // road the rig takes the car's full x whatever the weight.
        rig->positionFocusWeigthZ = weight;
        car->transform()->SetPosition({30, 0, 2});
        Frames(1);
        EXPECT_NEAR(rig->transform()->position().x, 30.0f, 1e-4f);
        EXPECT_NEAR(rig->transform()->position().z, 2.0f * weight, 1e-4f);
        EXPECT_NEAR(rig->transform()->position().y, 0.0f, 1e-4f) << "no cached configuration: no offset";
    }
}

TEST_F(Cameras, EveryFourthZombieHitShakesWithAnIntervalOfThree) {
    Engine::ShakePreset preset;
    // Long enough that no shake ends during the test, so the number of active shakes works as a
    // running total.
    preset.duration = 100;
    auto* launcher = world->CreateGameObject("Shakes")->AddComponent<DrivingCameraShakeLauncher>();
    launcher->smashTrigger = trigger;
    launcher->carMovement = movement;
    launcher->cameraShakeOnZombieHitInterval = 3;
    launcher->zombieHitShakePreset = &preset;
    launcher->wallHitShakePreset = &preset;
    // Hits raised before this frame would reach no listener and be missed in the count.
    Frames(1); // Start subscribes
    std::vector<int> shakes;
    for (int hit = 1; hit <= 12; ++hit) {
        trigger->OnCollisionHappen.Raise(nullptr);
        shakes.push_back(shaker->ActiveShakeCount());
    }
    // An interval of 3 lets three hits pass and shakes on the next one, so the total rises at hits
    // 4, 8 and 12.
    EXPECT_EQ(shakes, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    // A wall hit does not go through the zombie interval: a single one raises the total from 3 to
    // 4 at once.
    movement->OnWallSmashed.Raise();
    EXPECT_EQ(shaker->ActiveShakeCount(), 4);
}

// ---- cinematics ------------------------------------------------------------------------------
struct FakeSceneChanges final : ISceneChangeService {
    // Stands in for the scene service by noting each requested index and loading nothing, so a
    // test can check both the target and the number of loads.
    std::vector<int> loads;
    Engine::Event<> started;
    bool ChangingScene() const override { return false; }
    float NormalizedProgress() const override { return 0; }
    Engine::Event<>& OnSceneChangeStarted() override { return started; }
    void LoadScene(int index, Engine::LoadSceneMode) override { loads.push_back(index); }
};

struct Cinematics : Road {
    // The animations get plain pointers to their clips, so this list has to keep the clips alive.
    // Growing it moves the owners but not the clips, and the pointers stay valid.
    std::vector<std::unique_ptr<Engine::AnimationClip>> clips;
    // Declared before the service, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the service goes first.
    UpdateService updates;
    std::unique_ptr<CinematicsService> service = std::make_unique<CinematicsService>(&updates);

    Engine::Animation* MakeAnimation(Engine::Transform* parent, const std::string& name, float length) {
        auto clip = std::make_unique<Engine::AnimationClip>();
        clip->SetName(name);
        clip->length = length;
        Engine::GameObject* go = Engine::GameObject::CreateChild(parent, name);
        auto* a = go->AddComponent<Engine::Animation>();
        // A shot must not start by itself; the cinematic decides when it plays.
        a->playAutomatically = false;
        a->clip = clip.get();
        a->clips = {clip.get()};
        // The move leaves the local pointer empty, so the animation has to take the raw pointer
        // before this line.
        clips.push_back(std::move(clip));
        return a;
    }
    Cinematic* MakeCinematic(std::initializer_list<float> lengths) {
        Engine::GameObject* go = world->CreateGameObject("Cinematic");
        std::vector<Engine::Animation*> made;
        int i = 0;
        for (float l : lengths) made.push_back(MakeAnimation(go->transform, "Shot" + std::to_string(i++), l));
        // Kept inactive while the component is added and its shots are listed. Awake would
        // otherwise run with an empty list and leave the shots visible.
        go->SetActive(false);
        auto* c = go->AddComponent<Cinematic>();
        for (auto* a : made) const_cast<std::vector<Engine::Ref<Engine::Animation>>&>(c->AnimationsToPlay()).emplace_back(a);
        go->SetActive(true); // Awake: the shots go dark until played
        return c;
    }
};

TEST_F(Cinematics, TheLongestClipSetsTheWaitAndTiesKeepTheFirst) {
    // The second and third shots tie at 2 s. The comparison has to be strict for the earlier one,
    // index 1, to be kept.
    Cinematic* c = MakeCinematic({1.0f, 2.0f, 2.0f, 0.5f});
    EXPECT_EQ(c->LongestAnimation(), c->AnimationsToPlay()[1].Get());
    for (const auto& a : c->AnimationsToPlay()) EXPECT_FALSE(a->gameObject()->activeSelf());

    bool done = false;
    service->Play(c, [&] { done = true; });
    EXPECT_TRUE(service->IsShowingCinematic());
    // Game updates are switched off for the length of the cinematic and must come back with its
    // end, or the game would stay frozen.
    EXPECT_FALSE(updates.IsActive());
    EXPECT_TRUE(c->AnimationsToPlay()[0]->gameObject()->activeSelf());
    // 1.9 s is just short of the longest clip, although the shots of 1 and 0.5 s are long over.
    // Ending with the first shot would fail here.
    Seconds(1.9);
    EXPECT_FALSE(done);
    Seconds(0.3); // past 2 s; no fade dialog in this scene
    EXPECT_TRUE(done);
    EXPECT_TRUE(updates.IsActive());
    EXPECT_FALSE(service->IsShowingCinematic());
    EXPECT_FALSE(c->AnimationsToPlay()[0]->gameObject()->activeSelf());
}

TEST_F(Cinematics, ThePauseButtonIsHiddenAndInertWhileACinematicPlays) {
    RoadUi ui(*world);
    Cinematic* c = MakeCinematic({1.0f});
    // No completion callback is given, so the service has to cope with an empty one at the end.
    service->Play(c, nullptr);
    EXPECT_FALSE(ui.overlay->PauseButtonShown());
    EXPECT_FALSE(ui.pause->gameObject()->activeSelf());
    ui.pause->OnClick.Raise(); // a press that still arrives (a key, a queued click) is ignored
    Seconds(0.3);
    EXPECT_FALSE(App::Paused());
    // 0.3 + 1.0 s take the playback past its 1 s clip, after which the same button press has to
    // work again.
    Seconds(1.0);
    ASSERT_FALSE(service->IsShowingCinematic());
    EXPECT_TRUE(ui.pause->gameObject()->activeSelf());
    ui.pause->OnClick.Raise();
    Frames(2);
    EXPECT_TRUE(App::Paused());
}

TEST_F(Cinematics, ACinematicWithoutAnimationsLogsAndLeavesTheUpdatesOn) {
    // With no shots there is no length to wait for. The service has to give up before it switches
    // the updates off, since nothing would switch them on again, and the callback is not raised
    // either.
    Cinematic* c = MakeCinematic({});
    bool done = false;
    service->Play(c, [&] { done = true; });
    Seconds(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No animations in cinematic"));
    EXPECT_TRUE(updates.IsActive());
    EXPECT_FALSE(service->IsShowingCinematic());
    EXPECT_FALSE(done);
}

TEST_F(Cinematics, TheEndOfTheRoadFiresOnceCompletesTheLevelAndLoadsTheOnFootLevel) {
    Cinematic* c = MakeCinematic({0.5f});
    Engine::GameObject* go = world->CreateGameObject("RoadEnd");
    go->transform->SetPosition({20, 0, 0});
    // Inactive until the three components are wired. Their references and services must be in
    // place before SetActive(true) lets them start.
    go->SetActive(false);
    auto* end = go->AddComponent<CarCinematicTrigger>();
    end->cinematic = c;
    end->Construct(service.get());
    auto* complete = go->AddComponent<CompleteLevelAfterCarCinematic>();
    complete->carCinematicTrigger = end;
    FakeSceneChanges scenes;
    auto* load = go->AddComponent<LoadGameSceneAfterCinematic>();
    load->carCinematicTrigger = end;
    load->Construct(&scenes);
    go->SetActive(true);
    int completions = 0;
    end->OnCinematicCompleted.Add([&] { ++completions; });
    int before = App::gameSaveData->completedLevel;

    // At 12 units a second the car reaches x = 20 after about 1.7 s, so two seconds are enough to
    // cross it.
    Seconds(2); // the car passes x = 20
    EXPECT_TRUE(end->Triggered());
    EXPECT_FALSE(car->gameObject()->activeSelf()) << "the cinematic's own truck takes over";
    // Leaves room for the 0.5 s clip and for what follows it: the completion event, the saved
    // level and the scene load.
    Seconds(1.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(App::gameSaveData->completedLevel, before + 1);
    // Looks in the stored text as well as in memory, because the level would otherwise be lost
    // when the next scene starts from the save.
    EXPECT_NE(StoredGame().find("\"completedLevel\": " + std::to_string(before + 1)), std::string::npos);
    EXPECT_EQ(scenes.loads, std::vector<int>{2});
    // The car was hidden by the cinematic, and it comes back already beyond the trigger line. A
    // check on position alone would fire again.
    car->gameObject()->SetActive(true);
    Seconds(1);
    EXPECT_EQ(completions, 1) << "fires once per level";
}

} // namespace
} // namespace DrivingTest

namespace DrivingTest {
namespace {

TEST_F(Cinematics, AChosenResourcePlaysItsCinematicShortlyAfterItDies) {
    Cinematic* c = MakeCinematic({1.0f});
    ResourceBehaviour* tree = MakeResource("GiantTree", {0, 0, 5});
    auto* trigger = world->CreateGameObject("TreeCinematic")->AddComponent<ResourceDeathCinematicsTrigger>();
    trigger->resource = tree;
    trigger->cinematic = c;
    // The cinematic waits half a second after the death, so the resource can be seen breaking
    // first.
    trigger->triggerDelay = 0.5f;
    trigger->Construct(service.get());
    Seconds(1.1); // listening from 1 s on
    tree->Die();
    int frames = 0;
    while (!service->IsShowingCinematic() && frames++ < 600) Frames(1);
    ASSERT_TRUE(service->IsShowingCinematic());
    // Two seconds outlast the 1 s clip, so the service must be idle and the updates running again.
    Seconds(2);
    EXPECT_FALSE(service->IsShowingCinematic());
    EXPECT_TRUE(updates.IsActive());
}

} // namespace
} // namespace DrivingTest

namespace DrivingTest {
namespace {

// The giant tree respawns and can break again; its cinematic is a one-off, kept in the saves
// folder, so neither a later break nor a later start (a new trigger) plays it again.
TEST_F(Cinematics, AResourcesCinematicPlaysOnceAndStaysPlayedAfterARestart) {
    Cinematic* c = MakeCinematic({1.0f});
    ResourceBehaviour* tree = MakeResource("GiantTree", {0, 0, 5});
    // The id becomes part of the key under which the cinematic is marked as played, so it must
    // stay the same over restarts.
    tree->Id = "giant-tree";
    // Each call builds a fresh trigger for the same tree and cinematic, which stands for a new
    // start of the level.
    auto makeTrigger = [&] {
        auto* t = world->CreateGameObject("TreeCinematic")->AddComponent<ResourceDeathCinematicsTrigger>();
        t->resource = tree;
        t->cinematic = c;
        t->triggerDelay = 0.5f;
        t->Construct(service.get());
        return t;
    };
    int plays = 0;
    Engine::EventHandle h = service->OnIntroCinematicStart().Add([&] { ++plays; });
    // The 3 s after the death cover the 0.5 s delay and the 1 s clip, so one round has ended
    // before the next begins.
    auto breakTree = [&] {
        Seconds(1.1); // the trigger listens from 1 s on
        tree->Die();
        Seconds(3);
    };
    ResourceDeathCinematicsTrigger* first = makeTrigger();
    breakTree();
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(first->Fired());
    tree->Respawn();
    breakTree();
    EXPECT_EQ(plays, 1) << "the respawned tree's next break plays it again";

    auto& prefs = world->Module<Engine::PlayerPrefs>();
    ASSERT_TRUE(prefs.Save());
    const std::string key = std::string(ResourceDeathCinematicsTrigger::PLAYED_KEY_PREFIX) + "giant-tree";
    // A second PlayerPrefs on the same folder reads what was written to disk. Asking the world's
    // own object could be answered from memory.
    EXPECT_EQ(Engine::PlayerPrefs(data.string()).GetInt(key), 1) << "not on the disk";

    Engine::Object::Destroy(first->gameObject()); // the next start: a new trigger, the same store
    tree->Respawn();
    ResourceDeathCinematicsTrigger* second = makeTrigger();
    breakTree();
    EXPECT_EQ(plays, 1);
    // The second trigger counts as fired although it played nothing: the stored mark sets its
    // state.
    EXPECT_TRUE(second->Fired());
    // The handler captures a local counter by reference, so it is taken off before the test ends.
    service->OnIntroCinematicStart().Remove(h);
}

TEST_F(Road, TheBuiltInDriverSteersTowardsTheDensestCrowdAheadAndNeverIntoAWall) {
    // The car stays where it is, so the answers depend on the crowd alone. The controls still have
    // to be enabled, because Steer returns 0 while they are locked.
    movement->SetEnabled(false);
    movement->controlsEnabled = true;
    Autoplay::DrivingStrategy strategy;
    std::vector<std::string> lines;
    strategy.decide = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_TRUE(strategy.Applies(*world));
    // Puts a zombie straight into the trigger's list, the one the strategy picks its target from.
    auto list = [&](Smashable* z) {
        const_cast<std::vector<Engine::Ref<Smashable>>&>(trigger->ZombiesToSmash()).emplace_back(z);
    };
    // Five stand at x = 12 to 16 on the -Z side against one at +Z. The one at x = 60 is too far
    // ahead to count.
    for (int i = 0; i < 5; ++i) list(MakeZombie({12.0f + i, 0, -2.0f}));
    list(MakeZombie({12, 0, 2.0f}));
    list(MakeZombie({60, 0, 2.0f})); // beyond the look-ahead
    float stick = strategy.Steer(*world);
    // A positive stick turns the car towards -Z, so the sign is the opposite of the target's z.
    EXPECT_GT(stick, 0.5f) << "towards -Z, where five stand";
    EXPECT_NEAR(strategy.TargetZ(), -2.0f, 0.7f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("steer towards the crowd"), std::string::npos);

    // A crowd against the wall is approached only up to the wall margin.
    for (int i = 0; i < 12; ++i) list(MakeZombie({14.0f + i * 0.5f, 0, 4.4f}));
    // Twelve zombies from x = 14 to 19.5 now outnumber the five at -Z, so the target has to change
    // sides.
    strategy.Steer(*world);
    // The crowd stands at z = 4.4, but the target stops at half the road width less the margin.
    // Aiming at the crowd itself would bring the car to the wall.
    EXPECT_LE(strategy.TargetZ(), movement->roadWidth * 0.5f - Autoplay::DrivingStrategy::WALL_MARGIN + 1e-4f);
    // Shows that the driver did turn to the new crowd; a target left at -2 would also satisfy the
    // limit above.
    EXPECT_GT(strategy.TargetZ(), 1.0f);

    movement->controlsEnabled = false;
    EXPECT_EQ(strategy.Steer(*world), 0.0f) << "locked controls: the stick rests";
}

} // namespace
} // namespace DrivingTest
