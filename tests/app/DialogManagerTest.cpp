// The dialog manager and the dialog base: the single-instance rule, registration by exact type
// in hierarchy order, per-frame processing, lookups and the open/close protocol.
#include "AppTestSupport.h"
#include "DialogDoubles.h"

#include "ui/Dialog.h"
#include "ui/IDialogAnimation.h"
#include "ui/UIManager.h"

using namespace Framework;
using AppTest::DialogJournal;

namespace {

// An animation that completes only when the test says so.
struct ManualAnimation : Engine::Component, IDialogAnimation {
    // The completion still waiting to run. Starting another animation overwrites it, and the
    // earlier one is then lost.
    Engine::Action pending;
    void Init() override {}
    void OpenAnimation(Engine::Action callback) override { pending = std::move(callback); }
    void CloseAnimation(Engine::Action callback) override { pending = std::move(callback); }
    void Finish() {
        // The completion is taken out and pending emptied before it runs, so a callback that
        // starts another animation can store a new one without having it wiped. A second Finish
        // does nothing.
        auto c = std::move(pending);
        pending = nullptr;
        if (c) c();
    }
};

// A hierarchy with three dialogs, of which just the nested Hud is active. Init is left to the
// tests, because some check the state before it or add components first.
struct Manager : AppTest::GameFixture {
    UIManager* ui = nullptr;
    Engine::GameObject* Child(Engine::GameObject* parent, const char* name, bool active) {
        Engine::GameObject* go = Engine::GameObject::CreateChild(parent->transform, name);
        go->SetActive(active);
        return go;
    }
    Manager() {
        Engine::GameObject* root = world->CreateGameObject("UI");
        ui = root->AddComponent<UIManager>();
        Child(root, "Pause", false)->AddComponent<AppTest::PauseDialog>();
        Engine::GameObject* panel = Child(root, "Panel", true);
        Child(panel, "Hud", true)->AddComponent<AppTest::GameplayDialog>();
        Child(root, "Fade", false)->AddComponent<AppTest::FadeDialog>();
    }
};

TEST_F(Manager, ASecondManagerRemovesItself) {
    auto* second = world->CreateGameObject("UI 2")->AddComponent<UIManager>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "UIManager already exists, deleting this component"));
    EXPECT_EQ(UIManager::Instance(), ui);
    // The second component is refused at once, but its removal waits for the frame. Until then a
    // search could still come upon it.
    Frames(1);
    EXPECT_EQ(world->FindObjectOfType<UIManager>(), ui);
    (void)second;
}

TEST_F(Manager, RegistersByTypeInHierarchyOrderAndProcessesActiveDialogs) {
    ui->Process(0.1f);
    // The counter is a static shared by the recording dialogs of all types, so it gives their
    // total.
    EXPECT_EQ(AppTest::RecordingDialog::processed, 0) << "nothing before Init";
    ui->Init();
    ASSERT_TRUE(ui->IsInitialized());
    // The Hud sits one level deeper, under Panel, yet comes between Pause and Fade: the walk goes
    // down into each child before its next sibling. Inactive dialogs are initialised too.
    std::vector<std::string> init{"PauseDialog.init", "GameplayDialog.init", "FadeDialog.init"};
    EXPECT_EQ(DialogJournal(), init);
    ui->Process(0.1f);
    EXPECT_EQ(AppTest::RecordingDialog::processed, 1); // only the active one

    EXPECT_NE(ui->GetDialog<AppTest::FadeDialog>(), nullptr);
    EXPECT_EQ(ui->GetDialog("Framework.FadeDialog"), ui->GetDialog<AppTest::FadeDialog>());
    // No such dialog is in this hierarchy, so the lookup returns null and logs the name in its
    // dotted form.
    EXPECT_EQ(ui->GetDialog<CarTutorialDialog>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Dialog Framework.CarTutorialDialog not found"));
    ui->OpenDialog("Framework.ObjectiveDialog"); // missing: logged, nothing else happens
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Dialog Framework.ObjectiveDialog not found"));
}

TEST_F(Manager, WithoutAnAnimationOpenAndCloseCompleteAtOnce) {
    ui->Init();
    DialogJournal().clear();
    auto* pause = ui->GetDialog<AppTest::PauseDialog>();
    std::vector<std::string> order;
    pause->OnBeforeOpen.Add([&] { order.push_back("OnBeforeOpen"); });
    pause->OnOpened.Add([&] { order.push_back("OnOpened"); });
    pause->OnClosed.Add([&] { order.push_back("OnClosed"); });
    int closeCallbacks = 0;
    pause->Open([&] { order.push_back("onOpen"); }, [&] { ++closeCallbacks; });
    // With no animation to wait for, the whole sequence has run by the time Open returns, and the
    // event's listeners come before the callback passed in.
    EXPECT_EQ(order, (std::vector<std::string>{"OnBeforeOpen", "OnOpened", "onOpen"}));
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_TRUE(pause->IsActive());

    // This route hides the dialog and runs the close callback, but neither clears IsActive nor
    // forgets the callback, which the next steps rely on.
    ui->CloseDialog<AppTest::PauseDialog>();
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_TRUE(pause->IsActive()) << "closing through the manager keeps IsActive";
    EXPECT_EQ(closeCallbacks, 1);

    // Opening without arguments leaves the earlier callbacks stored, so the Close below raises the
    // count from 1 to 2.
    pause->Open();
    pause->Close(); // runs the pending callbacks once more, then forgets them
    EXPECT_FALSE(pause->IsActive());
    EXPECT_EQ(closeCallbacks, 2);
    // A further round leaves the count at 2, which shows that Close dropped the callbacks.
    pause->Open();
    pause->Close();
    EXPECT_EQ(closeCallbacks, 2);
}

TEST_F(Manager, ClosingDuringTheOpenAnimationCancelsTheOpenCompletion) {
    // Searched for in the hierarchy, inactive objects included, because the manager knows no
    // dialogs before Init. The animation is added at this point so that it is in place when the
    // dialog is initialised.
    auto* fade = ui->GetComponentInChildren<AppTest::FadeDialog>(true);
    auto* animation = fade->gameObject()->AddComponent<ManualAnimation>();
    ui->Init();
    // Drops the init entries, so the comparison at the end sees the open and close steps alone.
    DialogJournal().clear();
    int opened = 0, closed = 0;
    fade->OnOpened.Add([&] { ++opened; });
    fade->OnClosed.Add([&] { ++closed; });
    fade->Open();
    fade->Close(); // replaces the open animation's completion
    // The dialog stays visible until the closing animation reports that it is done.
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    animation->Finish();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    // The open step is noted before the animation and the close step after it, so both appear
    // although the opening never completed.
    EXPECT_EQ(DialogJournal(), (std::vector<std::string>{"FadeDialog.open", "FadeDialog.close"}));
}

} // namespace
