// The dialog manager and the framework dialogs: the open/close protocol with and without an
// animation, real-time fades while paused, the frame counter, the pause panel's settings, the
// loading bar and the world-to-canvas projection.
#include "UiTestSupport.h"

#include "app/AppBase.h"
#include "app/Helper.h"
#include "app/SceneChangeService.h"
#include "audio/AudioManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKinds.h"
#include "ui/DefaultDialogAnimation.h"
#include "ui/FadeDialog.h"
#include "ui/FloatingDialog.h"
#include "ui/FpsDialog.h"
#include "ui/StorageNoticeDialog.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/LoadingDialog.h"
#include "ui/PauseDialog.h"
#include "ui/ProgressBar.h"
#include "ui/Toggle.h"
#include "ui/UIManager.h"

using namespace Framework;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Records the overridable steps next to the events.
struct ProbeDialog : Dialog {
    // Null until Watch is called, so steps that run before that are not recorded.
    Strings* journal = nullptr;
    void Note(const char* what) {
        if (journal) journal->push_back(what);
    }
    // Keeps a pointer to the caller's list, which must outlive any further step of the dialog.
    // Call it once per dialog, since each call adds the four handlers again.
    void Watch(Strings& j) {
        journal = &j;
        OnBeforeOpen.Add([this] { Note("OnBeforeOpen"); });
        OnOpened.Add([this] { Note("OnOpened"); });
        OnBeforeClose.Add([this] { Note("OnBeforeClose"); });
        OnClosed.Add([this] { Note("OnClosed"); });
    }

protected:
    void BeforeOpen() override { Note("BeforeOpen"); }
    void OpenOver() override { Note("OpenOver"); }
    void BeforeClose() override { Note("BeforeClose"); }
    // The one override that passes on to Dialog. The note is written first, so it stands ahead of
    // anything the base step causes.
    void CloseOver() override {
        Note("CloseOver");
        Dialog::CloseOver();
    }
};

struct Dialogs : UiTest::UiFixture {
    UIManager* ui = nullptr;
    // Only adds the manager. Tests that look up or open dialogs create them first and then call
    // ui->Init() themselves.
    Dialogs() { ui = canvas->AddComponent<UIManager>(); }
    // Returns the dialog on a still inactive object, so opening it is what makes it visible. The
    // animation parts go on before the dialog itself.
    ProbeDialog* MakeProbe(bool animated) {
        Engine::GameObject* go = Engine::CreateUiChild(canvas->transform, "Probe");
        go->SetActive(false);
        if (animated) {
            go->AddComponent<Engine::CanvasGroup>();
            go->AddComponent<DefaultDialogAnimation>();
        }
        return go->AddComponent<ProbeDialog>();
    }
};

TEST_F(Dialogs, ClosingRightAfterOpeningCancelsTheOpenCompletionAndFadesFromFullOpacity) {
    ProbeDialog* dialog = MakeProbe(true);
    ui->Init();
    Strings journal;
    dialog->Watch(journal);
    bool opened = false;
    dialog->Open([&] { opened = true; }, nullptr);
    // No frame runs between the two calls, so the open animation has had no time to finish.
    dialog->Close();
    EXPECT_EQ(journal, (Strings{"OnBeforeOpen", "BeforeOpen", "OnBeforeClose", "BeforeClose"}));
    auto* group = dialog->GetComponent<Engine::CanvasGroup>();
    EXPECT_EQ(group->alpha(), 1.0f) << "the close fades from full opacity";
    Frames(6); // 0.1 s of the 0.2 s close
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_GT(group->alpha(), 0.0f);
    // 14 frames make about 0.23 s, past the 0.2 s close.
    Frames(8);
    EXPECT_EQ(journal,
              (Strings{"OnBeforeOpen", "BeforeOpen", "OnBeforeClose", "BeforeClose", "OnClosed", "CloseOver"}));
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // The callback given to Open is dropped along with OnOpened and OpenOver; closing early does
    // not run it late.
    EXPECT_FALSE(opened);
}

TEST_F(Dialogs, WithoutAnAnimationEverythingCompletesBeforeTheCallReturns) {
    ProbeDialog* dialog = MakeProbe(false);
    ui->Init();
    Strings journal;
    dialog->Watch(journal);
    int closeCallbacks = 0;
    // The first argument runs when the dialog has opened, the second when it has closed.
    dialog->Open(nullptr, [&] { ++closeCallbacks; });
    EXPECT_EQ(journal, (Strings{"OnBeforeOpen", "BeforeOpen", "OnOpened", "OpenOver"}));
    EXPECT_TRUE(dialog->gameObject()->activeSelf());

    // The two ways of closing differ. The manager's hides the dialog and runs the close callback
    // but leaves both IsActive and the callback in place, so the count goes to 1 here, to 2 at the
    // next Close(), and then stays there because Close() has cleared it.
    ui->CloseDialog<ProbeDialog>();
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->IsActive()) << "closing through the manager leaves IsActive";
    EXPECT_EQ(closeCallbacks, 1);

    // Opening without arguments does not discard the callback left from the first opening.
    dialog->Open();
    dialog->Close();
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(closeCallbacks, 2) << "Close() runs the pending callbacks once more, then forgets them";
    dialog->Open();
    dialog->Close();
    EXPECT_EQ(closeCallbacks, 2);
}

TEST_F(Dialogs, LookupsAreByExactTypeAndNameTheMissingTypeInFull) {
    ProbeDialog* dialog = MakeProbe(false);
    Engine::CreateUiChild(canvas->transform, "Floating")->AddComponent<FloatingDialog>();
    ui->Init();
    EXPECT_EQ(ui->GetDialog<ProbeDialog>(), dialog);
    // A ProbeDialog is registered and is a Dialog, yet only its own type finds it.
    EXPECT_EQ(ui->GetDialog<Dialog>(), nullptr) << "a base type does not find its derived dialogs";
    EXPECT_EQ(ui->GetDialog<FpsDialog>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Dialog Framework.FpsDialog not found"));
    ui->OpenDialog<PauseDialog>(); // missing: logged, nothing else
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Dialog Framework.PauseDialog not found"));
}

TEST_F(Dialogs, DialogFadesRunOnRealTimeButTheFadeCoverWaitsForTheTimeScale) {
    auto* fade = SpawnComponent<FadeDialog>("Prefabs/UI/FadeDialog");
    ASSERT_NE(fade, nullptr);
    // Hidden before Init, so that Open below is what shows it.
    fade->gameObject()->SetActive(false);
    ui->Init();
    // The cover is an image of its own with its own fade, separate from the fade of the dialog
    // around it.
    auto* cover = UiTest::UiFixture::Find(fade->gameObject(), "Cover")->GetComponent<Engine::Image>();
    int opened = 0;
    fade->OnOpened.Add([&] { ++opened; });
    world->time.timeScale = 0.0f;
    fade->Open();
    // A full second of real time, far more than the dialog's fade needs, while scaled time stands
    // still.
    Frames(60);
    EXPECT_EQ(opened, 1) << "the dialog's own fade ran on real time";
    EXPECT_EQ(cover->color.a, 1.0f) << "the cover's fade waits";
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    world->time.timeScale = 1.0f;
    // The three stages add up to 1.45 s and 90 frames give 1.5 s, so the dialog has just finished
    // closing.
    Frames(90); // 0.35 s in, 0.5 s out, then the 0.6 s close
    EXPECT_LT(cover->color.a, 0.01f);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    EXPECT_FALSE(fade->IsActive()) << "it closed itself";
}

TEST_F(Dialogs, FrameCounterMeasuresTheMachineClockOverTheLastSecond) {
    auto* fps = SpawnComponent<FpsDialog>("Prefabs/UI/FpsDialog");
    ASSERT_NE(fps, nullptr);
    fps->gameObject()->SetActive(true);
    // The game steps a fixed 1/60 s (a --fixed-dt run) while the machine takes its own time.
    Engine::FakeClock machine;
    // The counter reads this clock, so its figures can differ from the fixed step. Going by the
    // step it would show 60 throughout.
    world->SetMeasureClock(&machine);
    ui->Init();
    EXPECT_FALSE(fps->gameObject()->activeSelf()) << "it starts hidden";
    fps->Open();
    auto* text = UiTest::UiFixture::Find(fps->gameObject(), "Text")->GetComponent<Engine::Text>();
    // The machine clock moves first, so the frame and the manager's Process that follow already
    // see the new time.
    auto frame = [&](double machineSeconds) {
        machine.Advance(machineSeconds);
        Frames(1, 1.0 / 60.0);
        ui->Process(1.0f / 60.0f);
    };
    for (int i = 0; i < 8; ++i)
        frame(0.025);
    EXPECT_EQ(text->GetText(), "FPS: --") << "refreshed after 0.2 s";
    frame(0.025); // 9 frames of 25 ms: 0.225 s
    // One frame in 0.025 s is 40 a second.
    EXPECT_EQ(fps->CurrentFps(), 40);
    EXPECT_EQ(text->GetText(), "FPS: 40\n25.0 ms");
    // Slower frames take over as the second goes by: after 1.5 s of 50 ms frames only they count.
    for (int i = 0; i < 30; ++i)
        frame(0.05);
    EXPECT_EQ(fps->CurrentFps(), 20);
    EXPECT_NEAR(fps->CurrentFrameMilliseconds(), 50.0f, 0.01f);
    // The clock is a local of this test, so the world must let go of it before it is destroyed.
    world->SetMeasureClock(nullptr);
}

TEST_F(Dialogs, ASaveTheDiskRefusesIsToldOnceWithASmallNotice) {
    // Whether the player was told is kept on the class, not on the dialog, so an earlier test
    // could otherwise silence this one.
    StorageNoticeDialog::ResetTold();
    auto* notice = SpawnComponent<StorageNoticeDialog>("Prefabs/UI/StorageNoticeDialog");
    ASSERT_NE(notice, nullptr);
    notice->gameObject()->SetActive(true);
    ui->Init();
    EXPECT_FALSE(notice->gameObject()->activeSelf()) << "hidden while saving works";
    // The manager is stepped by hand after each frame, with the same time step.
    auto frame = [&](double dt) {
        Frames(1, dt);
        ui->Process(static_cast<float>(dt));
    };
    Engine::PlayerPrefs& prefs = world->Module<Engine::PlayerPrefs>();
    // A folder where the record goes refuses every write, as a read-only folder does for root.
    fs::create_directories(data / "Saves" / "Probe.json");
    for (int i = 0; i < 20; ++i) {
        // The value changes every round, so each Save has something new to write.
        prefs.SetString("Probe", std::to_string(i));
        prefs.Save();
        frame(0.1);
    }
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    auto* text = UiTest::UiFixture::Find(notice->gameObject(), "Text")->GetComponent<Engine::Text>();
    EXPECT_NE(text->GetText().find("Can't save right now"), std::string::npos);
    // Five seconds with no further saves, longer than the notice stays up.
    for (int i = 0; i < 50; ++i)
        frame(0.1);
    EXPECT_FALSE(notice->gameObject()->activeSelf()) << "gone after its seconds";

    fs::remove(data / "Saves" / "Probe.json");
    EXPECT_TRUE(prefs.Save()) << "saving works again";
    // The successful save left a file of this name, which must go before a folder can take its
    // place.
    fs::remove(data / "Saves" / "Probe.json");
    fs::create_directories(data / "Saves" / "Probe.json");
    prefs.SetString("Probe", "again");
    prefs.Save();
    frame(0.1);
    // Saving has failed anew, but the notice was already shown in this run and stays hidden.
    EXPECT_FALSE(notice->gameObject()->activeSelf()) << "once per run";
    EXPECT_TRUE(StorageNoticeDialog::Told());
    fs::remove(data / "Saves" / "Probe.json");
}

TEST_F(Dialogs, PauseDialogAppliesTheSettingsAndStoresThemOnlyOnResume) {
    UseResources({});
    // Set before Init, which is expected to carry the stored settings over to the audio and the
    // haptics.
    App::settingsSaveData->effectsEnabled = false;
    App::settingsSaveData->hapticsEnabled = false;
    auto* audio = world->CreateGameObject("Audio")->AddComponent<OrrinAudio::AudioManager>();
    auto* pause = SpawnComponent<PauseDialog>("Prefabs/UI/PauseDialog");
    ASSERT_NE(pause, nullptr);
    ui->Init();
    // effectsEnabled drives soundVolume, while music was left on and keeps full volume.
    EXPECT_EQ(audio->soundVolume, 0.0f);
    EXPECT_EQ(audio->musicVolume, 1.0f);
    EXPECT_FALSE(world->Module<Engine::Haptics>().hapticsActive());

    App::PauseGame(0.0f);
    // The pause is checked after a frame has passed, and everything below relies on it, hence the
    // assert.
    Frames(1);
    ASSERT_EQ(world->time.timeScale, 0.0f);
    pause->Open();
    // Finds a row's switch by its path in the prefab, so renaming a row or its Switch child there
    // breaks the test.
    auto toggle = [&](const char* row) {
        return UiTest::UiFixture::Find(pause->gameObject(), std::string("Card/") + row + "/Switch")
            ->GetComponent<Toggle>();
    };
    EXPECT_FALSE(toggle("SoundRow")->Toggled());
    EXPECT_TRUE(toggle("MusicRow")->Toggled());
    EXPECT_FALSE(toggle("VibrationRow")->Toggled());
    // The switch stands at its place as soon as the dialog opens, with no slide from the other
    // side.
    EXPECT_EQ(toggle("SoundRow")->normalizedValue(), 0.0f);

    // One setting goes from on to off and the other from off to on, so both directions are
    // covered.
    toggle("MusicRow")->Click();
    toggle("VibrationRow")->Click();
    Frames(15); // the switches slide on real time while paused
    EXPECT_FALSE(App::settingsSaveData->musicEnabled);
    EXPECT_TRUE(App::settingsSaveData->hapticsEnabled);
    EXPECT_EQ(audio->musicVolume, 0.0f);
    EXPECT_TRUE(world->Module<Engine::Haptics>().hapticsActive());
    // The clicks have already changed the settings in memory and the volume, yet the save is still
    // empty.
    EXPECT_EQ(ReadSave("SettingsSaveData"), "") << "nothing is stored before resuming";

    pause->OnResumeClick();
    Frames(1);
    EXPECT_EQ(world->time.timeScale, 1.0f);
    std::string stored = ReadSave("SettingsSaveData");
    EXPECT_NE(stored.find("\"musicEnabled\": false"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"hapticsEnabled\": true"), std::string::npos) << stored;
    // The setting nobody touched is written as well, so the save holds more than the changes.
    EXPECT_NE(stored.find("\"effectsEnabled\": false"), std::string::npos) << stored;
}

// Progress alone drives the fake: above 0 it reports a scene change as running, and it still does
// at 1. LoadScene does nothing, so a test moves the load along by setting the number.
struct FakeSceneChange : Infrastructure::Services::ISceneChangeService {
    float progress = 0.0f;
    Engine::Event<> started;
    bool ChangingScene() const override { return progress > 0.0f; }
    float NormalizedProgress() const override { return progress; }
    Engine::Event<>& OnSceneChangeStarted() override { return started; }
    void LoadScene(int, Engine::LoadSceneMode) override {}
};

TEST_F(Dialogs, LoadingBarFollowsTheSceneChangeProgress) {
    auto* loading = SpawnComponent<LoadingDialog>("Prefabs/UI/LoadingDialog");
    ASSERT_NE(loading, nullptr);
    FakeSceneChange service;
    // The service goes in before Init.
    loading->Construct(&service);
    AppBase::scene = world->CreateGameObject("Intro")->AddComponent<Intro>();
    ui->Init();
    auto* bar = UiTest::UiFixture::Find(loading->gameObject(), "Bar")->GetComponent<ProgressBar>();
    auto* fill = Engine::AsRect(UiTest::UiFixture::Find(loading->gameObject(), "Bar/FillArea/Fill")->transform);
    EXPECT_EQ(bar->Value(), 0.0f);
    EXPECT_EQ(fill->anchorMax().x, 0.0f);
    Frames(10);
    EXPECT_EQ(fill->anchorMax().x, 0.0f) << "no load yet";
    service.progress = 0.5f;
    // Half a second, twice the 0.25 s the bar takes to slide to a new value.
    Frames(30);
    EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    EXPECT_NEAR(fill->anchorMax().x, 0.5f, 1e-4);
    service.progress = 1.0f;
    Frames(30);
    EXPECT_NEAR(fill->anchorMax().x, 1.0f, 1e-4);
}

TEST_F(Dialogs, AWorldPositionAtTheViewCentreIsTheCanvasCentre) {
    Engine::GameObject* cam = world->CreateGameObject("Main Camera");
    // Marks the camera as the main one; the conversion below is given no camera, only the canvas
    // and the point.
    cam->tag = "MainCamera";
    cam->AddComponent<Engine::Camera>();
    // The camera is not turned, so a point with the same x and y, 20 units further along z, lies
    // in the middle of its view.
    cam->transform->SetPosition({3, 5, -10});
    Frames(1);
    auto* rect = Engine::AsRect(canvas->transform);
    Engine::Vector2 centre = Helper::ConvertWorldPositionToCanvasPosition(rect, {3, 5, 10});
    EXPECT_NEAR(centre.x, 0.0f, 1e-3);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3);
    // Three units to the right at the same height and depth: x grows and y stays 0.
    Engine::Vector2 right = Helper::ConvertWorldPositionToCanvasPosition(rect, {6, 5, 10});
    EXPECT_GT(right.x, 0.0f);
    EXPECT_NEAR(right.y, 0.0f, 1e-3);
    // Canvas positions count from the centre, so half the width is the right edge and the point is
    // still on screen.
    EXPECT_LT(right.x, rect->rect().width * 0.5f);
}

} // namespace
