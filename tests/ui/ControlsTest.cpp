// The controls: the button's pointer and drag behaviour with its press animation, the progress
// bar's threshold and first assignment, the switch's slide and the timer's text.
#include "UiTestSupport.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/Button.h"
#include "ui/ButtonAnimations.h"
#include "ui/ProgressBar.h"
#include "ui/TimerWidget.h"
#include "ui/Toggle.h"

using namespace Framework;
using Strings = std::vector<std::string>;

namespace {

// Drives the controls through their public calls and checks the events, state and transforms that
// come back. Button tests append the three button events to one list, so order counts as well as
// number; Bar records progress changes together with their direct flag. Frames moves time on by
// 1/60 s a step, which lets a test stop in the middle of an animation, look, and then run past its
// end. Setting timeScale to 0 first shows which animations go by real time.
struct Controls : UiTest::UiFixture {
    Engine::PointerEventData pointer;
    Strings events;

    Button* MakeButton(Engine::Transform* parent, bool animated = true) {
        Engine::GameObject* go = Engine::CreateUiChild(parent, "Button");
        // Kept inactive until the image, the optional animation parts and the button are all
        // attached, so activation finds the complete set.
        go->SetActive(false);
        go->AddComponent<Engine::Image>();
        if (animated) {
            go->AddComponent<Engine::CanvasGroup>();
            go->AddComponent<DefaultButtonAnimation>();
        }
        auto* button = go->AddComponent<Button>();
        go->SetActive(true);
        // Listeners join after activation, so the list holds only what the test itself causes.
        button->OnImpressed.Add([this] { events.push_back("impressed"); });
        button->OnRelease.Add([this] { events.push_back("release"); });
        button->OnClick.Add([this] { events.push_back("click"); });
        return button;
    }
};

TEST_F(Controls, AClickNeedsThePointerOverTheButtonWhenItGoesUp) {
    Button* button = MakeButton(canvas->transform);
    Engine::Transform* t = button->transform();
    button->OnPointerEnter(pointer);
    button->OnPointerDown(pointer);
    EXPECT_TRUE(button->HeldDown());
    EXPECT_TRUE(events.empty()) << "OnImpressed waits for the press animation";
    world->time.timeScale = 0.0f; // the animation runs on real time
    // Five frames are about 0.083 s, enough for the press to reach its 0.9 scale.
    Frames(5);
    EXPECT_EQ(events, Strings{"impressed"});
    EXPECT_NEAR(t->localScale().x, 0.9f, 1e-4);
    button->OnPointerUp(pointer);
    EXPECT_EQ(events, (Strings{"impressed", "click"})) << "the click comes at once, the release after its animation";
    EXPECT_FALSE(button->HeldDown());
    Frames(5);
    EXPECT_EQ(events, (Strings{"impressed", "click", "release"}));
    EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4);

    // Press, move off, release: the release animation runs, no click.
    events.clear();
    // No new OnPointerEnter is sent, because the pointer has not left the button since the first
    // press.
    button->OnPointerDown(pointer);
    Frames(5);
    button->OnPointerExit(pointer);
    EXPECT_FALSE(button->MouseOverObject());
    EXPECT_TRUE(button->HeldDown()) << "held until the pointer goes up";
    Frames(5);
    button->OnPointerUp(pointer);
    Frames(5);
    // OnRelease comes twice for this one press, against once above where the pointer stayed on the
    // button, so a listener must not assume one release per press.
    EXPECT_EQ(events, (Strings{"impressed", "release", "release"}));
}

TEST_F(Controls, WithoutAnAnimationTheEventsComeAtOnce) {
    Button* button = MakeButton(canvas->transform, false);
    button->OnPointerEnter(pointer);
    button->OnPointerDown(pointer);
    button->OnPointerUp(pointer);
    // With no animation to wait for, release comes before click, the reverse of the animated
    // order.
    EXPECT_EQ(events, (Strings{"impressed", "release", "click"}));
}

TEST_F(Controls, ANonInteractableButtonIgnoresThePointerAndDims) {
    Button* button = MakeButton(canvas->transform);
    button->SetInteractable(false);
    auto* group = button->GetComponent<Engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 0.6f);
    EXPECT_FALSE(group->interactable);
    button->OnPointerEnter(pointer);
    button->OnPointerDown(pointer);
    button->OnPointerUp(pointer);
    // Long enough for an event delayed by an animation to show up, so the empty list covers late
    // events too.
    Frames(10);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(button->HeldDown());
    button->SetInteractable(true);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // ForceClick raises the click alone, with no impressed or release around it.
    button->ForceClick();
    EXPECT_EQ(events, Strings{"click"});
}

TEST_F(Controls, DraggingAButtonInAListScrollsTheListAndCancelsTheClick) {
    Engine::GameObject* list = Engine::CreateUiChild(canvas->transform, "List");
    list->SetActive(false);
    auto* scroll = list->AddComponent<Engine::ScrollRect>();
    Engine::GameObject* content = Engine::CreateUiChild(list->transform, "Content");
    // The button goes under the content, so the drag calls made on it have to reach the ScrollRect
    // two levels up.
    scroll->content = Engine::AsRect(content->transform);
    list->SetActive(true);
    // Not animated, so a click would be raised inside OnPointerUp and no frames are needed to
    // catch it.
    Button* button = MakeButton(content->transform, false);
    button->OnPointerEnter(pointer);
    button->OnPointerDown(pointer);
    button->OnBeginDrag(pointer);
    EXPECT_TRUE(scroll->isDragging());
    button->OnDrag(pointer);
    button->OnEndDrag(pointer);
    EXPECT_FALSE(scroll->isDragging());
    button->OnPointerUp(pointer);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);
}

struct Bar : UiTest::UiFixture {
    ProgressBar* bar = nullptr;
    Engine::RectTransform* fill = nullptr;
    std::vector<std::pair<float, bool>> changes;
    Bar() {
        Engine::GameObject* loading = Spawn("Prefabs/UI/LoadingDialog");
        bar = Find(loading, "Bar")->GetComponent<ProgressBar>();
        fill = Engine::AsRect(Find(loading, "Bar/FillArea/Fill")->transform);
        bar->OnProgressChange.Add([this](float v, bool direct) { changes.emplace_back(v, direct); });
    }
};

TEST_F(Bar, TheFirstAssignmentAlwaysAppliesThenSmallChangesAreIgnored) {
    bar->SetDirectValue(0.0f); // equal to the current value, but the first
    // An assert, because the next line reads changes[0].
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(0.0f, true));

    // The rows run in order on one bar, so each starts from the value stored by the row before.
    // From 0.5, a step to 0.5009 (0.0009 away) is dropped by both setters, while 0.502 (0.002
    // away) applies. Values outside 0 to 1 are clamped: 1.7 is stored as 1 and -3 as 0.
    struct Step {
        float set;
        bool direct;
        bool applies;
        float stored;
    } steps[] = {
        {0.5f, true, true, 0.5f},      {0.5009f, true, false, 0.5f}, {0.5009f, false, false, 0.5f},
        {0.502f, false, true, 0.502f}, {1.7f, true, true, 1.0f},     {-3.0f, true, true, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        size_t before = changes.size();
        if (s.direct)
            bar->SetDirectValue(s.set);
        else
            bar->SetValue(s.set);
        EXPECT_EQ(changes.size(), before + (s.applies ? 1 : 0));
        EXPECT_FLOAT_EQ(bar->Value(), s.stored);
        if (s.applies) {
            EXPECT_EQ(changes.back().second, s.direct);
        }
    }
    // The last row was a direct set, so the fill is already at 0 without a frame having run.
    EXPECT_EQ(fill->anchorMax().x, 0.0f);
}

TEST_F(Bar, AnAnimatedValueMovesTheFillOverItsDuration) {
    bar->SetDirectValue(0.2f);
    bar->SetValue(0.8f);
    // SetValue has not moved the fill yet; that starts with the frames.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.2f);
    Frames(6); // 0.1 s of 0.25 s
    EXPECT_GT(fill->anchorMax().x, 0.2f);
    EXPECT_LT(fill->anchorMax().x, 0.8f);
    // 18 frames in all make 0.3 s, past the 0.25 s duration.
    Frames(12);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.8f);
    bar->SetValue(0.4f);
    bar->SetDirectValue(0.6f); // stops the running fill
    // A third of a second outlasts the replaced fill, which would have ended at 0.4 had it gone
    // on.
    Frames(20);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.6f);
}

TEST_F(Controls, ASecondClickDuringTheSlideIsIgnored) {
    auto* toggle = SpawnComponent<Toggle>("Prefabs/UI/Switch");
    ASSERT_NE(toggle, nullptr);
    std::vector<bool> changes;
    toggle->OnValueChanged.Add([&](bool on) { changes.push_back(on); });
    // Starts the switch in the on state, so the first click below turns it off.
    toggle->SetState(true);
    EXPECT_TRUE(changes.empty()) << "SetState raises nothing";
    world->time.timeScale = 0.0f;
    toggle->Click();
    Frames(3);
    EXPECT_TRUE(toggle->Animating());
    float midway = toggle->normalizedValue();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // Were this click accepted, a second change would be recorded and the switch would not rest at
    // off.
    toggle->Click();
    Frames(12);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(toggle->Toggled());
    EXPECT_EQ(toggle->normalizedValue(), 0.0f);
    // Once the slide is over, clicks count again.
    toggle->Click();
    Frames(15);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(toggle->normalizedValue(), 1.0f);
}

// Rounding up comes before the split into minutes and seconds: 119.5 becomes 120 and reads "2m
// 0s", not "1m 60s". Hours are dropped, so 3605 (1 h 0 m 5 s) reads "5s", and zero minutes are
// left out. Negative time reads as "0s".
TEST(TimerText, WholeSecondsRoundedUpWithTheMinutesOfTheHour) {
    struct Case {
        float remaining;
        const char* text;
    } cases[] = {{65, "1m 5s"}, {42, "42s"}, {3605, "5s"}, {0.2f, "1s"}, {119.5f, "2m 0s"}, {0, "0s"}, {-2, "0s"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimerWidget::FormatRemaining(c.remaining), c.text) << c.remaining;
}

TEST_F(Controls, TimerWidgetShowsOnlyWhileItsStateIsEnabled) {
    Engine::GameObject* go = Engine::CreateUiChild(canvas->transform, "Timer");
    auto* timer = go->AddComponent<TimerWidget>();
    timer->Init();
    EXPECT_FALSE(go->activeSelf());
    // The second value is a moment on the world clock, here 30 s ahead, not a length of time.
    timer->Setup(BoostState{true, world->time.time + 30.0f});
    EXPECT_TRUE(go->activeSelf());
    timer->Setup(BoostState{});
    EXPECT_FALSE(go->activeSelf());
}

} // namespace
