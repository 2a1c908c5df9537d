// AnimationPlayer: fades, continuing and restarting, end events, mixers and the patterns the
// game uses (a hit shake restarted on every hit, an attack whose end handler clears itself).
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace AnimationTest;

namespace {

// Plays clips built in code on a small model, steps the fake clock by fixed frames and reads the
// result from the body's x position. PoseClip holds x at a constant, so a blend of two such clips
// shows their weights directly; SlideClip moves x over time, so it shows the playback position.
// The tests build on this to check fades, speed, end handlers, mixers, restarts and clip events,
// including handlers that clear themselves or deactivate the model during playback.
struct PlayerTest : AnimationFixture {
    // The base constructor has already created the model when this initializer runs.
    AnimationPlayer* player = model->AddComponent<AnimationPlayer>();
    AnimationClip* PoseClip(const std::string& name, float x, float length = 1.0f, bool loop = true) {
        auto* c = NewAsset<AnimationClip>(name);
        c->length = length;
        c->loop = loop;
        // A single key at time 0 keeps the body at x for the whole clip, whatever its length.
        c->Curve("Body").position = {{0.0f, {x, 0, 0}}};
        return c;
    }
    float X() const { return body->localPosition().x; }
};

TEST_F(PlayerTest, PlayCrossFadesFromTheCurrentPoseAndStopsTheFadedState) {
    auto* a = PoseClip("A", 0);
    auto* b = PoseClip("B", 1);
    player->Play(a);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    AnimationPlayerState* sb = player->Play(b, 0.5f);
    EXPECT_EQ(player->CurrentState(), sb);
    // A stands at 0 and B at 1, so x equals the weight of B. Each frame covers 0.125 of the 0.5 s
    // fade and adds a quarter.
    for (float x : {0.25f, 0.5f, 0.75f, 1.0f}) {
        Frames(1, 0.125);
        EXPECT_NEAR(X(), x, 1e-5f);
    }
    EXPECT_FALSE(player->IsPlaying(a)) << "faded out completely";
    EXPECT_FLOAT_EQ(player->GetState(a)->Weight(), 0.0f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.5f);

    // Fading back in the middle of a fade starts from the weights on screen.
    player->Play(a, 0.5f);
    Frames(1, 0.125);
    // One frame into the fade back, B has dropped from 1 to 0.75.
    EXPECT_NEAR(X(), 0.75f, 1e-5f);
    player->Play(b, 0.5f);
    Frames(1, 0.125);
    // B rises from 0.75, not from 0: a quarter of the missing 0.25 is 0.0625, which gives 0.8125.
    EXPECT_NEAR(X(), 0.8125f, 1e-5f);
}

TEST_F(PlayerTest, PlayingAgainContinuesUnlessAStartTimeIsGiven) {
    auto* walk = SlideClip("Walk", "Body", 1.0f, true);
    player->Play(walk);
    Frames(3, 0.125);
    // No start time is passed, so the clip goes on from 0.375 and the next frame brings it to 0.5.
    player->Play(walk);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    // The third argument is the start time; giving it rewinds a clip that is already playing.
    player->Play(walk, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(player->Time(), 0.0f);
    player->SetSpeed(2.0f);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(player->Time(), 0.25f);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    // The state's speed multiplies with the player's 2, so one frame moves the time by -0.25, from
    // 0.25 back to 0.
    player->CurrentState()->SetSpeed(-1.0f);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(player->Time(), 0.0f) << "negative speed plays backwards";
}

TEST_F(PlayerTest, EndEventIsRaisedOncePerPlayAndTheLastFrameHolds) {
    auto* hit = SlideClip("Hit", "Body", 0.5f, false);
    int ends = 0;
    AnimationPlayerState* s = player->Play(hit);
    s->OnEnd.Add([&ends] { ++ends; });
    // 0.375 s, still short of the 0.5 s length; the next frame reaches the end exactly.
    Frames(3, 0.125);
    EXPECT_EQ(ends, 0);
    Frames(1, 0.125);
    EXPECT_EQ(ends, 1);
    Frames(8, 0.125);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->IsPlaying()) << "a finished one-shot holds its last frame";
    EXPECT_FLOAT_EQ(X(), 1.0f);
    // The time keeps counting past the end while the pose is held, so a value above 1 is normal
    // for a finished one-shot.
    EXPECT_GT(player->NormalizedTime(), 1.0f);

    // Each Play clears the handlers it had: the caller attaches fresh ones.
    player->Play(hit, 0.0f, 0.0f);
    int again = 0;
    // Attached after Play, because Play would have removed it.
    player->GetState(hit)->OnEnd.Add([&again] { ++again; });
    Frames(6, 0.125);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(again, 1);

    // A looping clip never ends.
    auto* loop = SlideClip("Loop", "Body", 0.25f, true);
    int loopEnds = 0;
    player->Play(loop)->OnEnd.Add([&loopEnds] { ++loopEnds; });
    // 0.75 s is three full rounds of the 0.25 s clip, so a wrap must not count as an end.
    Frames(6, 0.125);
    EXPECT_EQ(loopEnds, 0);
}

TEST_F(PlayerTest, AnAttackEndHandlerThatClearsItselfAndPlaysTheMovementBlend) {
    LinearMixer movement;
    movement.children = {{PoseClip("Idle", 0, 1.0f), 0.0f}, {PoseClip("Run", 2, 0.5f), 1.0f}};
    // Without a fade the movement replaces the attack pose at once, so x can be compared exactly
    // below.
    movement.fadeDuration = 0.0f;
    auto* attack = PoseClip("Attack", 5, 0.25f, false);
    player->Play(movement);
    Frames(1, 0.1);
    int ends = 0;
    AnimationPlayerState* s = player->Play(attack);
    s->OnEnd.Add([this, s, &ends, &movement] {
        ++ends;
        // The handler clears the list it is being called from and then still uses its captures, so
        // clearing must not destroy the running handler.
        s->OnEnd.Clear();
        player->Play(movement);
    });
    // Two frames make up the attack's 0.25 s, so its end falls in the second one.
    Frames(2, 0.125);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->GetState(attack)->OnEnd.HasHandlers());
    EXPECT_TRUE(player->CurrentState()->IsMixer());
    Frames(1, 0.1);
    // Idle's pose of 0, with nothing left of the attack's 5.
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(player->IsPlaying(attack));
}

// A death clip whose end deactivates the object, and an event handler that does the same in
// the middle of a frame's events: delivery stops there and nothing runs on a stopped player.
class Deactivator : public Component, public IAnimationEventReceiver {
public:
    std::vector<std::string> got;
    bool OnAnimationEvent(const AnimationEvent& e, const AnimationClip&) override {
        got.push_back(e.function);
        // Switches the object off while the events of the same frame are still being delivered.
        if (e.function == "Break") gameObject()->SetActive(false);
        return true;
    }
};

TEST_F(PlayerTest, HandlersMayDeactivateTheObject) {
    auto* death = SlideClip("Death", "Body", 0.25f, false);
    int ends = 0;
    player->Play(death)->OnEnd.Add([this, &ends] {
        ++ends;
        model->SetActive(false);
    });
    Frames(3, 0.125);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(player->IsPlaying());
    // Activating the model again does not restart the clip, so the end handler stays at one call.
    model->SetActive(true);
    Frames(3, 0.125);
    EXPECT_EQ(ends, 1);

    auto* burst = NewAsset<AnimationClip>("Burst");
    burst->length = 1.0f;
    burst->AddEvent(0.1f, "Break");
    burst->AddEvent(0.2f, "After");
    auto* d = model->AddComponent<Deactivator>();
    player->Play(burst);
    // The 0.25 s frame covers both events at 0.1 and 0.2, yet the second is dropped because the
    // first one stopped the player.
    Frames(1, 0.25);
    EXPECT_EQ(d->got, std::vector<std::string>{"Break"});
    model->SetActive(true);
    Frames(2, 0.25);
    EXPECT_EQ(d->got.size(), 1u) << "the stopped clip does not resume its events";
}

TEST_F(PlayerTest, LinearMixerWeights) {
    LinearMixer mixer;
    // Listed out of threshold order on purpose: the mixer has to find the neighbours by threshold
    // but return the weights in listed order.
    mixer.children = {{PoseClip("Run", 3), 1.0f}, {PoseClip("Idle", 0), 0.0f}, {PoseClip("Walk", 1), 0.5f}};
    struct Case {
        float value;
        std::vector<float> weights; // listed order: run, idle, walk
    };
    // Between two thresholds the weight is shared by distance: 0.25 lies halfway between idle at 0
    // and walk at 0.5, so both get half. Values outside the range take the nearest end.
    const Case cases[] = {{0.0f, {0, 1, 0}},        {0.25f, {0, 0.5f, 0.5f}}, {0.5f, {0, 0, 1}},
                          {0.75f, {0.5f, 0, 0.5f}}, {1.0f, {1, 0, 0}},        {-3.0f, {0, 1, 0}},
                          {7.0f, {1, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<float> w = mixer.Weights(c.value);
        ASSERT_EQ(w.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-6f) << "value " << c.value << " child " << i;
    }
}

TEST_F(PlayerTest, MixerStateIsKeptAcrossPlaysAndFollowsTheParameter) {
    LinearMixer mixer;
    mixer.children = {{PoseClip("Idle", 0, 2.0f), 0.0f}, {PoseClip("Run", 4, 1.0f), 1.0f}};
    mixer.fadeDuration = 0.0f;
    mixer.parameter = 0.25f;
    AnimationPlayerState* s = player->Play(mixer);
    ASSERT_NE(s, nullptr);
    Frames(1, 0.1);
    // Run's 4 at weight 0.25 gives 1. The length is weighted the same way: 0.75 * 2 + 0.25 * 1 =
    // 1.75.
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_NEAR(s->ChildWeight(0), 0.75f, 1e-6f);
    EXPECT_NEAR(s->Length(), 1.75f, 1e-6f);
    float before = s->NormalizedTime();

    // The changed field is picked up by the Play call on the next line; SetParameter further down
    // changes the running state without another Play.
    mixer.parameter = 0.5f;
    EXPECT_EQ(player->Play(mixer), s) << "the same mixer keeps its state";
    EXPECT_FLOAT_EQ(s->NormalizedTime(), before) << "and keeps playing";
    Frames(1, 0.1);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    s->SetParameter(1.0f);
    Frames(1, 0.1);
    EXPECT_NEAR(X(), 4.0f, 1e-5f);
}

TEST_F(PlayerTest, RestartingAVisibleClipWithAFadeStartsFromThePoseOnScreen) {
    ClipTransition hit;
    hit.clip = SlideClip("Shake", "Body", 1.0f, false);
    hit.fadeDuration = 0.5f;
    // An explicit start time makes the second Play restart the clip instead of continuing it.
    hit.normalizedStartTime = 0.0f;
    player->Play(hit);
    Frames(4, 0.125);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    player->Play(hit); // hit again halfway through the shake
    Frames(1, 0.125);
    // The old shake goes on underneath (0.625 at weight 0.75), the new one rises (0.125 at 0.25).
    EXPECT_NEAR(X(), 0.5f, 1e-5f);
    // Together with the frame before, this makes 0.5 s, the full length of the fade.
    Frames(3, 0.125);
    EXPECT_NEAR(X(), 0.5f, 1e-5f) << "fade over: only the restarted shake, at 0.5 s";
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    Frames(1, 0.125);
    EXPECT_NEAR(X(), 0.625f, 1e-5f);
}

TEST_F(PlayerTest, EventsFireFromThePlayingClips) {
    auto* steps = NewAsset<AnimationClip>("Steps");
    steps->length = 0.2f;
    steps->loop = true;
    steps->AddEvent(0.05f, "Step");
    auto* chop = NewAsset<AnimationClip>("Chop");
    chop->length = 0.4f;
    chop->AddEvent(0.2f, "EnemyAttack");
    auto* rec = Recorder();
    player->Play(steps);
    Frames(1, 0.3); // 0.05 and 0.25
    EXPECT_EQ(rec->Count("Step"), 2);
    player->Play(chop);
    // 0.5 s passes the chop's event at 0.2 once. No further Step arrives, because the steps clip
    // stopped when the chop began.
    Frames(4, 0.125);
    EXPECT_EQ(rec->Joined(), "Step Step EnemyAttack");
}

TEST_F(PlayerTest, DisablingStopsAndMissingClipsAreReported) {
    auto* walk = SlideClip("Walk", "Body", 1.0f, true);
    player->Play(walk);
    Frames(2, 0.125);
    model->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    model->SetActive(true);
    Frames(2, 0.125);
    EXPECT_FLOAT_EQ(X(), 0.25f) << "the pose stays where it stopped";

    // Created just before the three bad calls, so the error count covers nothing earlier.
    LogCapture log;
    // The cast selects the clip overload of Play.
    EXPECT_EQ(player->Play(static_cast<AnimationClip*>(nullptr)), nullptr);
    EXPECT_EQ(player->Play(ClipTransition{}), nullptr);
    LinearMixer empty;
    EXPECT_EQ(player->Play(empty), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("AnimationPlayer on \"Model\": Play without a clip"));
}

TEST_F(PlayerTest, ClipTransitionContentForm) {
    auto* shake = SlideClip("Shake", "Body", 0.5f, false);
    ClipTransition t;
    LoadJson(t, R"({"clip": {"asset": "Animations/Crate/Hit"}, "fadeDuration": 0.05, "speed": 2,
                    "normalizedStartTime": 0})",
             {{"Animations/Crate/Hit", shake}});
    EXPECT_EQ(t.clip.Get(), shake);
    EXPECT_FLOAT_EQ(t.fadeDuration, 0.05f);
    // Both children may refer to the same clip; each keeps its own threshold.
    LinearMixer m;
    LoadJson(m, R"({"children": [{"clip": {"asset": "S"}, "threshold": 0}, {"clip": {"asset": "S"}, "threshold": 1}],
                    "fadeDuration": 0.2})",
             {{"S", shake}});
    ASSERT_EQ(m.children.size(), 2u);
    EXPECT_FLOAT_EQ(m.children[1].threshold, 1.0f);
    player->Play(t);
    // 0.125 s at the speed of 2 read from the JSON gives 0.25.
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(player->Time(), 0.25f) << "speed 2";
}

} // namespace
