// Animator: transitions (bool, trigger, exit time, any state), normalised time, layers, 1-D
// blends, cross-fades, events, the content form and the reporting of mistakes.
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace AnimationTest;

namespace {

// Drives an Animator frame by frame over a small model and checks which state each layer is in,
// how far it has run and where the animated parts end up. A test first fills the controller with
// parameters, states and transitions, then calls Start to attach it, then sets parameters and
// steps time with Frame or Frames. State and Nt read through the animator pointer, which stays
// null until Start has run. Clips from PoseClip hold one part at a fixed x, so a position tells
// which clip is applied and with what share. Mistakes are checked through the captured log.
struct AnimatorTest : AnimationFixture {
    AnimatorController* ctrl = NewAsset<AnimatorController>("Controller");
    Animator* animator = nullptr;

    // Layer 0 exists before a test body runs, so AddState(0, ...) and AddTransition(0, ...) have a
    // layer to go into, and the next AddLayer call creates layer 1.
    AnimatorTest() { ctrl->AddLayer("Base"); }
    // A clip that holds `path` at x = `x`.
    AnimationClip* PoseClip(const std::string& name, const std::string& path, float x, float length = 1.0f,
                            bool loop = true) {
        auto* c = NewAsset<AnimationClip>(name);
        c->length = length;
        c->loop = loop;
        // A single key at time 0 makes the pose constant. Frame lengths then affect only state
        // times and fades, not the position that a test expects from the clip.
        c->Curve(path).position = {{0.0f, {x, 0, 0}}};
        return c;
    }
    Animator* Start() {
        animator = model->AddComponent<Animator>();
        animator->controller = ctrl;
        return animator;
    }
    void Frame(double dt) { Frames(1, dt); }
    std::string_view State(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).name; }
    // Counted in clip lengths, not seconds: 0.25 s into a 0.5 s clip reads 0.5. It is not cut off
    // at 1, neither for loops nor for finished one-shots.
    float Nt(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime; }
};

// ArmL rests at x = -0.3 while Idle holds it at 0, so the checks can tell a part that a clip puts
// at 0 from a part that has gone back to its rest pose.
TEST_F(AnimatorTest, BoolParametersSwitchStatesBothWays) {
    ctrl->AddParameter("Attack", AnimatorParameterType::Bool);
    ctrl->AddState(0, "Idle", PoseClip("Idle", "Body/ArmL", 0));
    ctrl->AddState(0, "Attack", PoseClip("Chop", "Body/ArmR", 5));
    ctrl->AddTransition(0, "Idle", "Attack").conditions = {{"Attack", AnimatorConditionMode::If, 0}};
    ctrl->AddTransition(0, "Attack", "Idle").conditions = {{"Attack", AnimatorConditionMode::IfNot, 0}};
    // With a duration of 0 the state changes in the same frame that finds the condition true, so
    // one Frame after SetBool is enough to see the new state.
    for (auto& t : ctrl->layers[0].transitions) t.duration = 0;
    Start();
    Frame(0.1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(armL->localPosition().x, 0.0f);

    animator->SetBool("Attack", true);
    Frame(0.1);
    EXPECT_EQ(State(), "Attack");
    Frame(0.1);
    EXPECT_FLOAT_EQ(armR->localPosition().x, 5.0f);
    // ArmL is animated by the controller but not by the attack clip: back to its rest pose.
    EXPECT_FLOAT_EQ(armL->localPosition().x, -0.3f);

    animator->SetBool("Attack", false);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(armR->localPosition().x, 0.0f) << "rest pose of ArmR";
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesItOnce) {
    ctrl->AddParameter("Swap", AnimatorParameterType::Trigger);
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0));
    ctrl->AddState(0, "B", PoseClip("B", "Body", 1));
    ctrl->AddTransition(0, "A", "B").conditions = {{"Swap", AnimatorConditionMode::If, 0}};
    ctrl->AddTransition(0, "B", "A").conditions = {{"Swap", AnimatorConditionMode::If, 0}};
    for (auto& t : ctrl->layers[0].transitions) t.duration = 0;
    Start();
    Frame(0.1);
    animator->SetTrigger("Swap");
    // GetBool also reads triggers, which lets the test see whether one is still pending without
    // using it up.
    EXPECT_TRUE(animator->GetBool("Swap"));
    Frame(0.1);
    EXPECT_EQ(State(), "B");
    EXPECT_FALSE(animator->GetBool("Swap"));
    // The odd number of frames matters. If the trigger stayed set, the two transitions would swap
    // the states each frame, and five swaps from B would end in A; an even number would end in B
    // again and hide it.
    Frames(5, 0.1);
    EXPECT_EQ(State(), "B") << "the consumed trigger must not fire B -> A";

    // Set and reset happen with no frame between them. Transitions are tested when a frame runs,
    // so the trigger is gone before anything can react to it.
    animator->SetTrigger("Swap");
    animator->ResetTrigger("Swap");
    Frame(0.1);
    EXPECT_EQ(State(), "B") << "a reset trigger fires nothing";
    animator->SetTrigger("Swap");
    Frame(0.1);
    EXPECT_EQ(State(), "A");
}

TEST_F(AnimatorTest, TriggerSetDuringATransitionWaitsForItsEnd) {
    ctrl->AddParameter("Go", AnimatorParameterType::Trigger);
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0));
    ctrl->AddState(0, "B", PoseClip("B", "Body", 1));
    // Each transition is filled in completely before the next one is added, so nothing relies on
    // the returned reference outliving a change to the list.
    auto& ab = ctrl->AddTransition(0, "A", "B");
    ab.conditions = {{"Go", AnimatorConditionMode::If, 0}};
    ab.duration = 0.5f;
    auto& ba = ctrl->AddTransition(0, "B", "A");
    ba.conditions = {{"Go", AnimatorConditionMode::If, 0}};
    ba.duration = 0;
    Start();
    animator->SetTrigger("Go");
    Frame(0.125);
    EXPECT_TRUE(animator->IsInTransition(0));
    // The first "Go" was used up by starting A -> B, so this sets a fresh one, which B -> A may
    // take only once the fade is over.
    animator->SetTrigger("Go");
    Frame(0.125);
    EXPECT_TRUE(animator->GetBool("Go")) << "no transition runs while one is under way";
    // The frame that started the fade adds nothing to it. The one frame since then and these three
    // give 4 x 0.125 = 0.5 s, exactly the duration.
    Frames(3, 0.125); // the fade ends at 0.5 s
    EXPECT_FALSE(animator->IsInTransition(0));
    Frame(0.125);
    EXPECT_EQ(State(), "A");
    EXPECT_FALSE(animator->GetBool("Go"));
}

TEST_F(AnimatorTest, ExitTimeTransitions) {
    ctrl->AddParameter("Wave", AnimatorParameterType::Bool);
    ctrl->AddState(0, "Attack", PoseClip("Chop", "Body", 1, 0.5f, false));
    ctrl->AddState(0, "Idle", PoseClip("Idle", "Body", 0, 1.0f, true));
    ctrl->AddState(0, "Wave", PoseClip("Wave", "Body", 2));
    auto& toIdle = ctrl->AddTransition(0, "Attack", "Idle");
    // No conditions are set here, so reaching the exit time alone is enough. The transition to
    // Wave further down needs both its exit point and its condition.
    toIdle.hasExitTime = true;
    toIdle.exitTime = 1.0f;
    toIdle.duration = 0;
    auto& toWave = ctrl->AddTransition(0, "Idle", "Wave");
    toWave.hasExitTime = true;
    toWave.exitTime = 0.5f;
    toWave.duration = 0;
    toWave.conditions = {{"Wave", AnimatorConditionMode::If, 0}};
    Start();

    // Steps of 0.125 and 0.25 are exact in binary, so the sums land precisely on the exit points.
    // With steps of 0.1, rounding could move a crossing into the neighbouring frame.
    Frames(3, 0.125);
    EXPECT_EQ(State(), "Attack") << "0.375 s of a 0.5 s clip";
    Frame(0.125);
    EXPECT_EQ(State(), "Idle") << "exit time 1 reached without any condition";

    // Below 1 the exit time is a point of every loop: conditions that turn true after it wait
    // for the same point of the next loop.
    Frames(2, 0.25); // Idle at 0.5: its exit point has just passed
    animator->SetBool("Wave", true);
    Frame(0.25);
    EXPECT_EQ(State(), "Idle") << "0.5 -> 0.75 is past the exit point but does not cross it";
    Frames(2, 0.25);
    EXPECT_EQ(State(), "Idle");
    // A step counts its end but not its start as crossed: 0.5 -> 0.75 began on the exit point and
    // did not fire, while 1.25 -> 1.5 ends on the point and does.
    Frame(0.25);
    EXPECT_EQ(State(), "Wave") << "1.25 -> 1.5 crosses the exit point of the second loop";
}

TEST_F(AnimatorTest, AnyStateTransitionsAndTransitionsToSelf) {
    ctrl->AddParameter("Hurt", AnimatorParameterType::Trigger);
    ctrl->AddParameter("Stun", AnimatorParameterType::Trigger);
    ctrl->AddState(0, "Idle", PoseClip("Idle", "Body", 0));
    ctrl->AddState(0, "Hit", PoseClip("Hit", "Body", 1));
    auto& hurt = ctrl->AddAnyStateTransition(0, "Hit");
    hurt.conditions = {{"Hurt", AnimatorConditionMode::If, 0}};
    hurt.duration = 0;
    // Only the Hurt transition forbids re-entry. The Stun transition keeps the default, and the
    // last checks show that the default lets Hit restart itself.
    hurt.canTransitionToSelf = false;
    auto& stun = ctrl->AddAnyStateTransition(0, "Hit");
    stun.conditions = {{"Stun", AnimatorConditionMode::If, 0}};
    stun.duration = 0;
    Start();
    Frame(0.1);
    animator->SetTrigger("Hurt");
    Frame(0.1);
    EXPECT_EQ(State(), "Hit");
    // The frame that entered Hit left it at time 0, so three more frames of 0.1 s in a 1 s clip
    // give 0.3.
    Frames(3, 0.1);
    EXPECT_NEAR(Nt(), 0.3f, 1e-5f);

    animator->SetTrigger("Hurt");
    Frame(0.1);
    EXPECT_NEAR(Nt(), 0.4f, 1e-5f) << "not allowed to re-enter itself";
    EXPECT_TRUE(animator->GetBool("Hurt")) << "an unused trigger stays set";
    // The refused trigger would otherwise stay pending. Clearing it leaves Stun as the only
    // possible cause of the restart that follows.
    animator->ResetTrigger("Hurt");

    animator->SetTrigger("Stun");
    Frame(0.1);
    EXPECT_EQ(State(), "Hit");
    EXPECT_NEAR(Nt(), 0.0f, 1e-5f) << "re-entered from the start";
}

TEST_F(AnimatorTest, NormalisedTimeGrowsPastOneAndFollowsSpeedParameter) {
    ctrl->AddParameter("Mult", AnimatorParameterType::Float).defaultFloat = 1.0f;
    auto& idle = ctrl->AddState(0, "Idle", PoseClip("Idle", "Body", 0, 2.0f, true));
    // The state's speed is multiplied by this parameter, so its default has to be 1 for the state
    // to run at normal pace before any SetFloat.
    idle.speedParameter = "Mult";
    ctrl->AddLayer("Arms", 1.0f);
    // The first state added to a layer is the one it starts in, so layer 1 begins in Empty and
    // Block has to be played explicitly.
    ctrl->AddState(1, "Empty");
    ctrl->AddState(1, "Block", PoseClip("Block", "Body/ArmL", 3, 0.5f, false));
    Start();
    // 5 x 0.25 s = 1.25 s of a 2 s clip gives 0.625. At double speed the next three frames add 1.5
    // s, or 0.75, which makes 1.375.
    Frames(5, 0.25);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    // A state answers to its bare name and to the name with its layer in front. The layer prefix
    // tells apart states of the same name on different layers.
    EXPECT_TRUE(info.IsName("Base.Idle"));
    EXPECT_FALSE(info.IsName("Block"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.625f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    animator->SetFloat("Mult", 2.0f);
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(Nt(), 1.375f) << "a looping state counts its loops";

    EXPECT_EQ(State(1), "Empty");
    // Play takes effect at once: the state is checked before any frame has run. The last argument
    // is the normalised time to start from.
    animator->Play("Block", 1, 0.0f);
    EXPECT_EQ(State(1), "Block");
    Frame(0.25);
    EXPECT_LT(Nt(1), 1.0f);
    // Three frames of 0.25 s in a 0.5 s clip make 1.5. The time goes on past the end, while the
    // pose stays on the last key.
    Frames(2, 0.25);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Block"));
    EXPECT_FLOAT_EQ(Nt(1), 1.5f) << "a finished one-shot keeps counting too";
    EXPECT_FLOAT_EQ(armL->localPosition().x, 3.0f) << "and holds its last frame";
}

TEST_F(AnimatorTest, LayersOverrideByWeightOnlyWhatTheyAnimate) {
    auto* move = PoseClip("Move", "Body/ArmL", 1);
    // Legs are animated by the base layer alone, so their x must stay 7 whatever weight layer 1
    // has.
    move->Curve("Legs").position = {{0, {7, 0, 0}}};
    ctrl->AddState(0, "Move", move);
    ctrl->AddLayer("Arms", 0.5f);
    // Added before Empty, so layer 1 starts in Block and affects ArmL from the first frame.
    ctrl->AddState(1, "Block", PoseClip("Block", "Body/ArmL", 3));
    ctrl->AddState(1, "Empty");
    Start();
    Frame(0.1);
    EXPECT_FLOAT_EQ(armL->localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(legs->localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);

    struct Case {
        float weight;
        float armX;
    };
    // The result is base + (upper - base) x weight: at 0.25 it is 1 + (3 - 1) x 0.25 = 1.5. A
    // weight of 2 counts as 1 and gives 3, not 5.
    for (Case c : {Case{0.0f, 1.0f}, Case{1.0f, 3.0f}, Case{0.25f, 1.5f}, Case{2.0f, 3.0f}}) {
        animator->SetLayerWeight(1, c.weight);
        Frame(0.1);
        EXPECT_FLOAT_EQ(armL->localPosition().x, c.armX) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(legs->localPosition().x, 7.0f);
    }
    animator->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f) << "the base layer always weighs 1";

    // The last case left layer 1 at full weight, so ArmL can get back to 1 only because a state
    // without a clip contributes nothing.
    animator->Play("Empty", 1);
    Frame(0.1);
    EXPECT_FLOAT_EQ(armL->localPosition().x, 1.0f) << "an empty state lets the layer below through";
}

TEST_F(AnimatorTest, OneDimensionalBlendByParameter) {
    ctrl->AddParameter("Speed", AnimatorParameterType::Float);
    auto& move = ctrl->AddState(0, "Move");
    move.blendTree.parameter = "Speed";
    // Listed out of order on purpose: thresholds decide.
    move.blendTree.children = {{PoseClip("Run", "Body/ArmL", 3, 1.0f), 1.0f},
                               {PoseClip("Idle", "Body/ArmL", 0, 2.0f), 0.0f},
                               {PoseClip("Walk", "Body/ArmL", 1, 1.0f), 0.5f}};
    Start();
    struct Case {
        float speed;
        float armX;
        float length;
    };
    // Pose and length are both mixed between the two neighbouring thresholds. Speed 0.25 lies
    // halfway between Idle and Walk: x = 0.5 and length (2 + 1) / 2 = 1.5. Speeds outside 0..1 use
    // the nearest end child alone.
    const Case cases[] = {{0.0f, 0, 2}, {0.25f, 0.5f, 1.5f}, {0.5f, 1, 1}, {0.75f, 2, 1}, {1.0f, 3, 1},
                          {2.0f, 3, 1}, {-1.0f, 0, 2}};
    for (const Case& c : cases) {
        animator->SetFloat("Speed", c.speed);
        Frame(0.05);
        EXPECT_NEAR(armL->localPosition().x, c.armX, 1e-5f) << "speed " << c.speed;
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).length, c.length, 1e-5f) << "speed " << c.speed;
    }
}

TEST_F(AnimatorTest, CrossFadesLastTheirDurationAndBlendThePoses) {
    ctrl->AddParameter("Go", AnimatorParameterType::Bool);
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0, 2.0f));
    ctrl->AddState(0, "B", PoseClip("B", "Body", 1, 1.0f));
    auto& t = ctrl->AddTransition(0, "A", "B");
    t.conditions = {{"Go", AnimatorConditionMode::If, 0}};
    // A transition's duration is in seconds, not a share of the source. A lasts 2 s, so a share of
    // 0.5 would take 1 s and reach only 0.125 after the first step instead of 0.25.
    t.duration = 0.5f;
    Start();
    Frame(0.125);
    animator->SetBool("Go", true);
    Frame(0.125); // the transition starts in this frame
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(State(), "A") << "the source stays current until the fade ends";
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "B");
    // Body goes from 0 in A to 1 in B, so its x is the weight of B: each frame adds 0.125 / 0.5 =
    // 0.25.
    for (float x : {0.25f, 0.5f, 0.75f}) {
        Frame(0.125);
        EXPECT_NEAR(body->localPosition().x, x, 1e-5f);
        EXPECT_TRUE(animator->IsInTransition(0));
    }
    Frame(0.125);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(body->localPosition().x, 1.0f);
    // B was entered at 0 when the fade began and ran 4 x 0.125 s of its 1 s clip, so it does not
    // restart when it becomes current.
    EXPECT_FLOAT_EQ(Nt(), 0.5f) << "the destination ran during the fade";

    // CrossFade's duration is a share of the current state's length: 0.25 of B's 1 s.
    animator->CrossFade("A", 0.25f);
    // CrossFade begins the fade in the call itself, so this first frame already counts: 0.125 of
    // 0.25 s is half way. A fade started by a condition needs one frame just to begin.
    Frame(0.125);
    EXPECT_NEAR(body->localPosition().x, 0.5f, 1e-5f);
    Frame(0.125);
    EXPECT_EQ(State(), "A");
    EXPECT_FLOAT_EQ(body->localPosition().x, 0.0f);
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerLoopEvenWithinOneFrame) {
    auto* walk = NewAsset<AnimationClip>("Walk");
    walk->length = 0.1f;
    walk->loop = true;
    // Added later-first on purpose: the calls must come in time order, not in the order of adding.
    walk->AddEvent(0.07f, "Clap");
    walk->AddEvent(0.02f, "Step");
    ctrl->AddState(0, "Walk", walk);
    auto* rec = Recorder();
    Start();
    Frame(0.25); // events at 0.02 0.07 0.12 0.17 0.22
    EXPECT_EQ(rec->Joined(), "Step Clap Step Clap Step");
    rec->calls.clear();
    // The clip's clock runs from 0.25 to 0.30 s. Clap comes up at 0.2 + 0.07 = 0.27, while the
    // next Step at 0.32 is still ahead.
    Frame(0.05); // 0.27
    EXPECT_EQ(rec->Joined(), "Clap");
    rec->calls.clear();
    Frame(0.0);
    EXPECT_TRUE(rec->calls.empty()) << "a frame without time fires nothing";
}

TEST_F(AnimatorTest, OneShotEndEventFiresOnceUntilTheStateIsEnteredAgain) {
    auto* chop = NewAsset<AnimationClip>("Chop");
    chop->length = 0.5f;
    // An event at time 0 lies on the very start of the state, so entering must count that point as
    // reached or it would be skipped.
    chop->AddEvent(0.0f, "Start");
    chop->AddEvent(0.25f, "OnHitEvent");
    chop->AddEvent(0.5f, "End");
    ctrl->AddState(0, "Chop", chop);
    auto* rec = Recorder();
    Start();
    // Ten frames run to 2 s, four times the clip's length. End falls between 0.4 and 0.6 s, in the
    // third frame, and must not repeat while the time keeps counting.
    Frames(10, 0.2);
    EXPECT_EQ(rec->Joined(), "Start OnHitEvent End");
    // Giving a start time forces a restart even though Chop is already current. The same call
    // without one, further down, leaves the state running.
    animator->Play("Chop", 0, 0.0f);
    Frames(3, 0.2);
    EXPECT_EQ(rec->Count("End"), 2);
    EXPECT_EQ(rec->Count("Start"), 2);
    animator->Play("Chop"); // already current: keeps running, nothing fires again
    Frames(3, 0.2);
    EXPECT_EQ(rec->Count("Start"), 2);
}

TEST_F(AnimatorTest, EventsReachOnlyTheirReceiversAndMissingOnesAreReportedOnce) {
    auto* chop = NewAsset<AnimationClip>("Chop");
    chop->length = 0.2f;
    chop->loop = true;
    chop->AddEvent(0.1f, "OnHitEvent");
    chop->AddEvent(0.15f, "Unknown");
    ctrl->AddState(0, "Chop", chop);
    auto* hits = Recorder();
    // The recorder now answers only to this name. With both recorders limited this way, neither
    // takes "Unknown", which is what makes its receiver missing.
    hits->handles = {"OnHitEvent"};
    auto* other = Recorder();
    other->handles = {"Sfx3D"};
    LogCapture log;
    Start();
    // Each frame covers one whole 0.2 s loop, so "Unknown" goes unanswered five times but may be
    // logged only once.
    Frames(5, 0.2);
    EXPECT_EQ(hits->Count("OnHitEvent"), 5);
    EXPECT_TRUE(other->calls.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AnimationEvent \"Unknown\" of clip \"Chop\" has no receiver on \"Model\""));
}

TEST_F(AnimatorTest, DisablingResetsStateAndParametersUnlessKept) {
    ctrl->AddParameter("Go", AnimatorParameterType::Bool);
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0));
    ctrl->AddState(0, "B", PoseClip("B", "Body", 1));
    auto& t = ctrl->AddTransition(0, "A", "B");
    t.conditions = {{"Go", AnimatorConditionMode::If, 0}};
    t.duration = 0;
    Start();
    animator->SetBool("Go", true);
    Frames(2, 0.1);
    ASSERT_EQ(State(), "B");
    model->SetActive(false);
    Frames(2, 0.1);
    model->SetActive(true);
    // Checked before any frame runs, so the reset is complete as soon as the object is active
    // again.
    EXPECT_EQ(State(), "A");
    EXPECT_FALSE(animator->GetBool("Go"));

    animator->keepAnimatorStateOnDisable = true;
    // The reset cleared "Go", so it has to be set again to bring the animator back to B before the
    // second round.
    animator->SetBool("Go", true);
    Frames(2, 0.1);
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_EQ(State(), "B");
    EXPECT_TRUE(animator->GetBool("Go"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0));
    Start();
    auto* menu = world->CreateGameObject("Menu");
    auto* menuAnimator = menu->AddComponent<Animator>();
    // Both animators share one controller asset but keep separate times, so play state belongs to
    // the component and not to the asset.
    menuAnimator->controller = ctrl;
    menuAnimator->updateMode = AnimationUpdateMode::UnscaledTime;
    world->time.timeScale = 0.0f;
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(Nt(), 0.0f);
    EXPECT_FLOAT_EQ(menuAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, MistakesAreReportedOnceAndChangeNothing) {
    ctrl->AddParameter("Speed", AnimatorParameterType::Float);
    ctrl->AddState(0, "A", PoseClip("A", "Body", 0));
    LogCapture log;
    Start();
    animator->SetFloat("Sped", 1.0f);
    animator->SetFloat("Sped", 2.0f);
    animator->SetBool("Speed", true);
    animator->Play("Nowhere");
    // Four wrong calls give three warnings, because the second "Sped" repeats a mistake that was
    // already reported.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("\"Sped\" is not a parameter of the controller"));
    EXPECT_TRUE(log.Contains("\"Speed\" is not a bool or trigger parameter"));
    EXPECT_TRUE(log.Contains("\"Nowhere\" is not a state of the controller"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_EQ(State(), "A");

    auto* bare = world->CreateGameObject("Bare")->AddComponent<Animator>();
    bare->SetBool("X", true);
    Frame(0.1);
    EXPECT_TRUE(log.Contains("Animator on \"Bare\" has no controller"));
}

TEST_F(AnimatorTest, RebindPicksUpPartsAddedLaterAndKeepsParameters) {
    ctrl->AddParameter("Speed", AnimatorParameterType::Float);
    auto* wag = PoseClip("Wag", "Body/Tail", 2);
    // A second, existing part in the same clip shows that a missing part stops only its own curve
    // and not the rest of the clip.
    wag->Curve("Body").position = {{0, {1, 0, 0}}};
    ctrl->AddState(0, "Wag", wag);
    LogCapture log;
    Start();
    animator->SetFloat("Speed", 3.0f);
    Frame(0.1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no part \"Body/Tail\" under \"Model\""));
    Transform* tail = GameObject::CreateChild(body, "Tail")->transform;
    // The new part is not picked up by an ordinary frame, because paths are looked up when the
    // animator binds. Rebind repeats that lookup.
    Frame(0.1);
    EXPECT_FLOAT_EQ(tail->localPosition().x, 0.0f);
    animator->Rebind();
    Frame(0.1);
    EXPECT_FLOAT_EQ(tail->localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(body->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.0f);

    // A new controller puts the rest pose back before it binds.
    auto* other = NewAsset<AnimatorController>("Other");
    other->AddLayer("Base");
    other->AddState(0, "Still");
    // "Still" has no clip, so nothing animates Body any more. It can return from 1 to 0 only
    // because its rest pose is restored.
    animator->SetController(other);
    Frame(0.1);
    EXPECT_FLOAT_EQ(body->localPosition().x, 0.0f);
    EXPECT_EQ(State(), "Still");
}

// The player's controller as content: the parameters, a layer-1 "Block" state, a speed
// multiplier, a locomotion blend and a trigger that resets to movement from any state.
const char* PLAYER_JSON = R"({
  "parameters": [
    {"name": "MoveSpeed", "type": "Float"}, {"name": "MoveSpeedMultiplier", "type": "Float", "defaultFloat": 1},
    {"name": "Idle", "type": "Bool", "defaultBool": true}, {"name": "Block", "type": "Bool"},
    {"name": "Attack", "type": "Bool"}, {"name": "ResetToMovement", "type": "Trigger"}],
  "layers": [
    {"name": "Base", "defaultState": "Move",
     "states": [
       {"name": "Move", "speedParameter": "MoveSpeedMultiplier",
        "blendTree": {"parameter": "MoveSpeed", "children": [
          {"clip": {"asset": "Idle"}, "threshold": 0}, {"clip": {"asset": "Run"}, "threshold": 1}]}},
       {"name": "Attack", "clip": {"asset": "Chop"}, "tag": "Attack"}],
     "transitions": [
       {"from": "Move", "to": "Attack", "duration": 0, "conditions": [{"parameter": "Attack", "mode": "If"}]},
       {"from": "Attack", "to": "Move", "duration": 0, "hasExitTime": true, "exitTime": 1,
        "conditions": [{"parameter": "Attack", "mode": "IfNot"}]},
       {"anyState": true, "to": "Move", "duration": 0, "canTransitionToSelf": false,
        "conditions": [{"parameter": "ResetToMovement", "mode": "If"}]},
       {"from": "Move", "to": "Atack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
       {"from": "Move", "to": "Attack", "conditions": [{"parameter": "Attak", "mode": "If"}]},
       {"from": "Move", "to": "Attack", "conditions": [{"parameter": "MoveSpeed", "mode": "If"}]},
       {"from": "Attack", "to": "Move"}]},
    {"name": "Arms", "defaultWeight": 1, "defaultState": "Empty",
     "states": [{"name": "Empty"}, {"name": "Block", "clip": {"asset": "Block"}}],
     "transitions": [
       {"from": "Empty", "to": "Block", "duration": 0, "conditions": [{"parameter": "Block", "mode": "If"}]},
       {"anyState": true, "to": "Empty", "duration": 0, "canTransitionToSelf": false,
        "conditions": [{"parameter": "ResetToMovement", "mode": "If"}]}]}]
})";

TEST_F(AnimatorTest, ContentControllerDrivesThePlayerAndReportsBrokenTransitions) {
    auto* chop = PoseClip("Chop", "Body/ArmR", 2, 0.6f, false);
    chop->AddEvent(0.3f, "OnHitEvent");
    // Maps the asset names used in the JSON to clips, so that each "clip" reference resolves
    // without files on disk.
    std::map<std::string, Object*> clips{{"Idle", PoseClip("Idle", "Legs", 0)},
                                         {"Run", PoseClip("Run", "Legs", 1, 0.5f)},
                                         {"Chop", chop},
                                         {"Block", PoseClip("Block", "Body/ArmL", 4, 0.5f, false)}};
    // The fixture's own "Base" layer is removed, so the controller holds only the two layers that
    // the content describes.
    ctrl->layers.clear();
    ctrl->SetAssetPath("Animations/Player");
    LoadJson(*ctrl, PLAYER_JSON, clips);
    LogCapture log;
    auto* rec = Recorder();
    Start();
    EXPECT_EQ(animator->layerCount(), 2);
    // Transitions 3 to 6, counted from 0, are broken on purpose, one error each. The log capture
    // starts after LoadJson, so they are reported when the controller is put to use and not while
    // the JSON is read.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("AnimatorController \"Animations/Player\": layer \"Base\" transition 3 goes to "
                             "unknown state \"Atack\""));
    EXPECT_TRUE(log.Contains("transition 4 tests unknown parameter \"Attak\""));
    EXPECT_TRUE(log.Contains("transition 5 tests parameter \"MoveSpeed\" with a mode that does not fit its type"));
    EXPECT_TRUE(log.Contains("transition 6 has neither conditions nor an exit time"));

    // Halfway between Idle and Run: Legs at (0 + 1) / 2 = 0.5 and length (1 + 0.5) / 2 = 0.75.
    animator->SetFloat("MoveSpeed", 0.5f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(legs->localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.75f);

    // Attacking: the chop's hit frame calls the receiver once per swing.
    animator->SetBool("Attack", true);
    Frame(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
    // The swing began at 0 in the frame before. Four frames take it to 0.4 s, past the hit at 0.3
    // s but short of the 0.6 s end.
    Frames(4, 0.1);
    EXPECT_EQ(rec->Count("OnHitEvent"), 1);

    // Blocking on layer 1 until its clip has played once.
    animator->SetBool("Attack", false);
    animator->SetBool("Block", true);
    Frame(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Block"));
    Frames(5, 0.1);
    EXPECT_GE(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 1.0f);
    EXPECT_FLOAT_EQ(armL->localPosition().x, 4.0f);

    // Moving again fires the reset from any state on both layers.
    animator->SetBool("Block", false);
    // Block is cleared first, or Empty would lead straight back into Block. The base layer already
    // returned to Move when the swing ended and may not re-enter itself, so it is layer 1 that
    // uses the trigger here.
    animator->SetTrigger("ResetToMovement");
    Frame(0.1);
    EXPECT_EQ(State(1), "Empty");
    EXPECT_EQ(State(0), "Move");
    EXPECT_FALSE(animator->GetBool("ResetToMovement")) << "consumed";
}

} // namespace
