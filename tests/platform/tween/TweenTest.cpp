// Tweens: values at known times for each ease and for curves, real time against scaled
// time, kill and complete, targets, callbacks that change tweens, sequences, punches, paths, and
// that tweens and their callbacks come from and go back to the small-object pools.
// Frames are 0.125 s (exact in binary) unless a test says otherwise.
#include "platform/core/BlockPool.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenManager.h"

#include <cmath>

using namespace Engine;
using namespace EngineTest;

namespace {

struct Tweens : WorldFixture {
    // Borrowed from the world, so it must not be used once the world is reset.
    TweenManager* manager = nullptr;
    LogCapture log;
    Tweens() { manager = &world->Module<TweenManager>(); }
    ~Tweens() override { world.reset(); } // tweens still running write into fixture members
    void Step(int n, double dt = 0.125) { Frames(n, dt); }
};

constexpr float TOL = 1e-4f;

// ---- eases and curves --------------------------------------------------------------------
struct EaseCase {
    const char* name;
    Ease ease;
    int frames;     // of 0.125 s, over a 1 s tween from 10 to 20
    float progress; // expected progress at that time, from the textbook formula
};

// Takes the parameter through WithParamInterface because Tweens already brings in the test base
// class; TestWithParam would add a second one.
class EaseValues : public Tweens, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseValues, MatchTheFormulaAtKnownTimes) {
    const EaseCase& c = GetParam();
    // Starts outside the range of the tween, so a setter that never ran cannot pass for a result.
    float v = -1.0f;
    Tween::Value(10.0f, 20.0f, 1.0f, [&v](float x) { v = x; }).SetEase(c.ease);
    Step(c.frames);
    EXPECT_NEAR(v, 10.0f + 10.0f * c.progress, 1e-3f);
}

// Progress is the eased fraction, not the value: InOutSine at a quarter is (1 - cos(45 degrees)) /
// 2 = 0.1464, which the test turns into 11.464. OutBounce at a quarter is 7.5625 * 0.25^2 =
// 0.4727. The case names become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Eases, EaseValues,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 2, 0.25f},
                                           EaseCase{"InSineHalf", Ease::InSine, 4, 0.2928932f},
                                           EaseCase{"OutSineHalf", Ease::OutSine, 4, 0.7071068f},
                                           EaseCase{"InOutSineQuarter", Ease::InOutSine, 2, 0.1464466f},
                                           EaseCase{"InOutSineThreeQuarters", Ease::InOutSine, 6, 0.8535534f},
                                           EaseCase{"InQuadHalf", Ease::InQuad, 4, 0.25f},
                                           EaseCase{"OutQuadHalf", Ease::OutQuad, 4, 0.75f},
                                           EaseCase{"InOutQuadQuarter", Ease::InOutQuad, 2, 0.125f},
                                           EaseCase{"InOutQuadThreeQuarters", Ease::InOutQuad, 6, 0.875f},
                                           EaseCase{"InCubicHalf", Ease::InCubic, 4, 0.125f},
                                           // 1 + 2.70158 (t-1)^3 + 1.70158 (t-1)^2 overshoots past the end.
                                           EaseCase{"OutBackHalf", Ease::OutBack, 4, 1.0876975f},
                                           EaseCase{"OutBackThreeQuarters", Ease::OutBack, 6, 1.0641365f},
                                           EaseCase{"OutBounceQuarter", Ease::OutBounce, 2, 0.47265625f},
                                           EaseCase{"AnyEaseEndsExactly", Ease::OutElastic, 8, 1.0f}),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// OutQuad at half time is 1 - 0.5^2 = 0.75, which a linear default (0.5) or InQuad (0.25) would
// miss.
TEST_F(Tweens, DefaultEaseIsOutQuad) {
    float v = 0.0f;
    Tween::Value(0.0f, 1.0f, 1.0f, [&v](float x) { v = x; });
    Step(4);
    EXPECT_NEAR(v, 0.75f, TOL);
}

struct CurveCase {
    const char* name;
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

// Curves need no world or frames, so this suite does without the Tweens fixture.
class CurveValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, EvaluateLikeHermiteSplines) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.time), c.expected, 1e-5f);
}

// An infinite tangent turns a segment into a step.
const float INF = std::numeric_limits<float>::infinity();

// Flat tangents reduce the spline to 3s^2 - 2s^3, so a quarter of the way gives 0.1875 - 0.03125 =
// 0.15625. Outside the keys the nearest key's value holds, and no keys at all give 0. A step keeps
// the left key's value right up to the next key, whether the infinite tangent leaves the left key
// or enters the right one; a tangent of 1e30 has to behave the same way instead of blowing up the
// polynomial.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveValues,
    ::testing::Values(CurveCase{"NoKeys", {}, 0.5f, 0.0f}, CurveCase{"OneKey", {Keyframe(1, 3)}, 7.0f, 3.0f},
                      // h10 * m0 + h01 at s = 0.5: 0.125 * 2 + 0.5
                      CurveCase{"Tangents", {Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)}, 0.5f, 0.75f},
                      // tangents are per unit time: the same curve stretched over 2 s
                      CurveCase{"TangentsScaleWithSpan", {Keyframe(0, 0, 0, 1), Keyframe(2, 1, 0, 0)}, 1.0f, 0.75f},
                      CurveCase{"FlatTangentsQuarter", {Keyframe(0, 0), Keyframe(1, 1)}, 0.25f, 0.15625f},
                      CurveCase{"ClampBefore", {Keyframe(1, 2), Keyframe(2, 5)}, -3.0f, 2.0f},
                      CurveCase{"ClampAfter", {Keyframe(1, 2), Keyframe(2, 5)}, 9.0f, 5.0f},
                      CurveCase{"AtAKey", {Keyframe(0, 0), Keyframe(1, 4), Keyframe(2, 0)}, 1.0f, 4.0f},
                      CurveCase{"SecondSegment", {Keyframe(0, 0), Keyframe(1, 4), Keyframe(2, 0)}, 1.5f, 2.0f},
                      CurveCase{"UnsortedKeys", {Keyframe(2, 0), Keyframe(0, 0), Keyframe(1, 4)}, 1.5f, 2.0f},
                      CurveCase{"StepOutTangent", {Keyframe(0, 1, 0, INF), Keyframe(1, 3)}, 0.99f, 1.0f},
                      CurveCase{"StepInTangent", {Keyframe(0, 1), Keyframe(1, 3, INF, 0)}, 0.5f, 1.0f},
                      CurveCase{"StepReachesNextKey", {Keyframe(0, 1, 0, INF), Keyframe(1, 3)}, 1.0f, 3.0f},
                      CurveCase{"HugeTangentIsAStep", {Keyframe(0, 1, 0, 1e30f), Keyframe(1, 3)}, 0.5f, 1.0f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(AnimationCurveHelpers, LinearEaseInOutAndConstant) {
    AnimationCurve line = AnimationCurve::Linear(0, 10, 2, 20);
    EXPECT_NEAR(line.Evaluate(0.5f), 12.5f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 17.5f, 1e-5f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    // Slow at the start: 3 * 0.01 - 2 * 0.001 = 0.028, well under the linear 0.1.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
}

TEST_F(Tweens, CurveEaseScalesTimeToTheLastKey) {
    float a = 0, b = 0;
    // The outgoing tangent of 2 lifts the middle to 0.125 * 2 + 0.5 = 0.75, so this curve cannot
    // be mistaken for a linear ease, which would give 5 and not 7.5 at half time.
    AnimationCurve bump({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
    Tween::Value(0.0f, 10.0f, 1.0f, [&a](float x) { a = x; }).SetEase(bump);
    // Keys up to 2 s: normalised time 0.5 reads the curve at 1 s.
    Tween::Value(0.0f, 10.0f, 1.0f, [&b](float x) { b = x; }).SetEase(AnimationCurve::Linear(0, 0, 2, 1));
    Step(4);
    EXPECT_NEAR(a, 7.5f, TOL);
    EXPECT_NEAR(b, 5.0f, TOL);
    Step(4);
    EXPECT_NEAR(a, 10.0f, TOL);
}

TEST_F(Tweens, ATweenKeepsTheCurveItWasEasedWithWhenTheCurveChangesLater) {
    // Tweens eased by equal keys share one copy; a changed curve is another one.
    float a = 0, b = 0, c = 0;
    AnimationCurve ease = AnimationCurve::Linear(0, 0, 1, 1);
    Tween::Value(0.0f, 10.0f, 1.0f, [&a](float x) { a = x; }).SetEase(ease);
    // Changes the object the first tween was eased with. Had that tween kept a reference to it, a
    // would end at 5 like b.
    ease.SetKeys({Keyframe(0, 0), Keyframe(1, 0.5f)});
    Tween::Value(0.0f, 10.0f, 1.0f, [&b](float x) { b = x; }).SetEase(ease);
    // Has the same keys as the curve before its change, so it must get the original shape and not
    // the changed one.
    Tween::Value(0.0f, 10.0f, 1.0f, [&c](float x) { c = x; }).SetEase(AnimationCurve::Linear(0, 0, 1, 1));
    Step(8);
    EXPECT_NEAR(a, 10.0f, TOL);
    EXPECT_NEAR(b, 5.0f, TOL);
    EXPECT_NEAR(c, 10.0f, TOL);
}

// Loads a curve from a list of key records, the way content does.
class KeyListLoader final : public FieldVisitor {
public:
    // One inner list per key record, holding field names with their values.
    std::vector<std::vector<std::pair<std::string, float>>> keys;
    Mode GetMode() const override { return Mode::Load; }
    // Copies the value stored under this name in the current record. A name that is not listed
    // leaves v as it was, and calls without a name or before the first record are ignored.
    void Value(const char* name, float& v) override {
        if (!name || index < 0) return;
        for (auto& [k, value] : keys[index])
            if (k == name) v = value;
    }
    // Reports the number of records through count, which tells the caller how many to open.
    // Returning false for another name declines that list.
    bool BeginList(const char* name, std::size_t& count) override {
        count = keys.size();
        return std::string(name) == "keys";
    }
    // Moves on to the next record. The index is not checked against the list, so the caller must
    // not open more records than BeginList reported.
    bool BeginRecord(const char*) override {
        ++index;
        return true;
    }
    void EndRecord() override {}
    void EndList() override {}
    // The test's records hold floats, so the overloads for other types are empty and leave their
    // arguments unchanged.
    void Value(const char*, bool&) override {}
    void Value(const char*, int&) override {}
    void Value(const char*, std::int64_t&) override {}
    void Value(const char*, double&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, Vector2&) override {}
    void Value(const char*, Vector3&) override {}
    void Value(const char*, Vector4&) override {}
    void Value(const char*, Quaternion&) override {}
    void EnumValue(const char*, int&, const EnumNames*) override {}
    void Reference(const char*, Object*&, Acceptor, const char*) override {}

private:
    // Starts before the first record and is not reset, so a loader serves one load; a second would
    // read past the end of keys.
    int index = -1;
};

TEST(AnimationCurveFields, LoadsAuthoredKeysInTimeOrder) {
    // The key at time 1 is listed first on purpose. After loading, the key at time 0 with its
    // outgoing tangent of 2 must lead, which gives 0.125 * 2 + 0.5 = 0.75 half way.
    KeyListLoader loader;
    loader.keys = {{{"time", 1}, {"value", 1}, {"inTangent", 0}, {"outTangent", 0}},
                   {{"time", 0}, {"value", 0}, {"inTangent", 0}, {"outTangent", 2}}};
    AnimationCurve curve;
    curve.Fields(loader);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].outTangent, 2.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-5f);
}

// ---- time: scaled, real, delays, creation frame ------------------------------------------
TEST_F(Tweens, RealTimeTweensRunWhileTheGameIsPausedScaledOnesWait) {
    float real = 0, scaled = 0;
    bool realDone = false;
    // Paused before the tweens are created, so the scaled one gets no time at all until the scale
    // goes back to 1.
    world->time.timeScale = 0.0f;
    Tween::Value(0.0f, 1.0f, 0.5f, [&real](float x) { real = x; })
        .SetEase(Ease::Linear)
        .SetUpdate(true)
        .OnComplete([&realDone] { realDone = true; });
    Tween scaledTween = Tween::Value(0.0f, 1.0f, 0.5f, [&scaled](float x) { scaled = x; }).SetEase(Ease::Linear);
    Step(2);
    EXPECT_NEAR(real, 0.5f, TOL);
    EXPECT_EQ(scaled, 0.0f);
    Step(2);
    EXPECT_TRUE(realDone);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(scaledTween.IsPlaying());
    // The scaled tween plays from its beginning: two frames are 0.25 of its 0.5 s. The 0.5 s spent
    // paused is not made up.
    world->time.timeScale = 1.0f;
    Step(2);
    EXPECT_NEAR(scaled, 0.5f, TOL);
}

TEST_F(Tweens, PauseTweensTheTimeScaleOnRealTime) {
    // The game's pause: the time scale tweened to 0 on real time with the default ease.
    bool paused = false;
    World* w = world.get();
    Tween::To([w] { return w->time.timeScale; }, [w](float v) { w->time.timeScale = v; }, 0.0f, 0.25f)
        .SetUpdate(true)
        .OnComplete([&paused] { paused = true; });
    // OutQuad has covered 0.75 of the way from 1 to 0, which leaves 0.25. On scaled time the tween
    // would slow itself down with each value it writes.
    Step(1);
    EXPECT_NEAR(world->time.timeScale, 0.25f, TOL) << "OutQuad at half time";
    Step(1);
    EXPECT_TRUE(paused);
    EXPECT_EQ(world->time.timeScale, 0.0f);
    // With no duration the value goes straight to its end at the first update.
    Tween::To([w] { return w->time.timeScale; }, [w](float v) { w->time.timeScale = v; }, 1.0f, 0.0f).SetUpdate(true);
    world->Frame();
    EXPECT_EQ(world->time.timeScale, 1.0f);
}

TEST_F(Tweens, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    float v = 0.0f;
    // Counts setter calls, because a setter that wrote the unchanged start value during the delay
    // would not show in v.
    int sets = 0;
    Tween::To([&v] { return v; }, [&v, &sets](float x) { v = x, ++sets; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f);
    Step(1);
    EXPECT_EQ(sets, 0);
    v = 4.0f; // set after creation, before the start: the tween starts from here
    Step(2);  // 0.125 s of delay left, then 0.125 s of play
    // 0.125 s of a 0.5 s tween is a quarter, so 4 + 6 * 0.25 = 5.5. With the start value read at
    // creation it would be 10 * 0.25 = 2.5.
    EXPECT_NEAR(v, 4.0f + 6.0f * 0.25f, TOL);
}

// Starts a tween from Update, as game code does.
class TweenStarter : public Component {
public:
    // Set to -1 so that the 0 written at the tween's start can be told from no write at all.
    float value = -1.0f;
    bool start = false;

protected:
    // Starts one tween per request, clearing the flag first. The setter writes through this, so
    // the component is also made the target: a tween whose target has died is dropped without
    // calling its setter.
    void Update() override {
        if (!start) return;
        start = false;
        Tween::Value(0.0f, 1.0f, 0.5f, [this](float x) { value = x; }).SetEase(Ease::Linear).SetTarget(this);
    }
};

TEST_F(Tweens, TimeBeforeATweenExistedDoesNotCount) {
    auto* starter = world->CreateGameObject("S")->AddComponent<TweenStarter>();
    // Lets a frame pass first, so that the world already has time behind it when the tween is
    // created.
    Step(1);
    starter->start = true;
    Step(1);
    EXPECT_EQ(starter->value, 0.0f) << "first step in the frame it was created: at its start";
    // Two frames of 0.125 s are half of the 0.5 s. Counting the frame of creation as well would
    // give 0.75.
    Step(2);
    EXPECT_NEAR(starter->value, 0.5f, TOL);
}

TEST_F(Tweens, CompletesOnTheFrameItsDurationIsReachedWithInexactSteps) {
    bool done = false;
    Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).OnComplete([&done] { done = true; });
    // 0.02 has no exact binary form, so 50 of them may sum to slightly less than 1. The tween must
    // still complete on frame 50 and not one later, while 49 frames (0.98 s) are clearly too few.
    Frames(49, 0.02);
    EXPECT_FALSE(done);
    Frames(1, 0.02);
    EXPECT_TRUE(done);
}

// ---- kill, complete, handles -------------------------------------------------------------
TEST_F(Tweens, KillWithAndWithoutCompleting) {
    float a = 0, b = 0;
    // Collects the callbacks of both tweens in one list, so their order is tested and not just
    // whether they ran.
    Journal j;
    Tween ta = Tween::Value(0.0f, 1.0f, 1.0f, [&a](float x) { a = x; })
                   .SetEase(Ease::Linear)
                   .OnComplete([&j] { j.Add("a.complete"); })
                   .OnKill([&j] { j.Add("a.kill"); });
    Tween tb = Tween::Value(0.0f, 1.0f, 1.0f, [&b](float x) { b = x; })
                   .SetEase(Ease::Linear)
                   .OnComplete([&j] { j.Add("b.complete"); })
                   .OnKill([&j] { j.Add("b.kill"); });
    Step(2);
    // A plain Kill runs OnKill and leaves the value at 2 * 0.125 = 0.25. Kill(true) first moves to
    // the end and runs OnComplete, then OnKill.
    ta.Kill();
    tb.Kill(true);
    EXPECT_EQ(j.Joined(), "a.kill b.complete b.kill");
    EXPECT_NEAR(a, 0.25f, TOL) << "a killed tween stays where it was";
    EXPECT_EQ(b, 1.0f) << "a completed tween jumps to its end";
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsPlaying());
    // More frames must not move the value of a tween that has ended, and its handle stays harmless
    // to call.
    Step(4);
    ta.Kill(true); // handles of ended tweens do nothing
    tb.Complete();
    EXPECT_EQ(j.Joined(), "a.kill b.complete b.kill");
    EXPECT_NEAR(a, 0.25f, TOL);
}

TEST_F(Tweens, CompleteBeforeTheDelayEndedStillStartsFromTheCurrentValue) {
    float v = 3.0f;
    Journal j;
    Tween t = Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 8.0f, 1.0f)
                  .SetDelay(5.0f)
                  .OnStart([&j] { j.Add("start"); })
                  .OnComplete([&j] { j.Add("complete"); });
    Step(1);
    // About 4.9 s of delay are left. Completing skips them but not the start, so OnStart runs
    // before OnComplete, and the tween is gone without waiting for another frame.
    t.Complete();
    EXPECT_EQ(v, 8.0f);
    EXPECT_EQ(j.Joined(), "start complete");
    EXPECT_EQ(manager->ActiveCount(), 0);
}

TEST_F(Tweens, KillByTargetIdAndAll) {
    GameObject* a = world->CreateGameObject("A");
    GameObject* b = world->CreateGameObject("B");
    // The transform shortcuts set their transform as the target themselves, which is how the kill
    // by target below finds them without a SetTarget call.
    Tween::Move(*a->transform, Vector3(8, 0, 0), 1.0f);
    Tween::Scale(*a->transform, 2.0f, 1.0f);
    Tween tb = Tween::Move(*b->transform, Vector3(8, 0, 0), 1.0f);
    bool idKilled = false;
    Tween::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetId("fade").OnKill([&idKilled] { idKilled = true; });
    Step(1);
    EXPECT_TRUE(manager->IsTweening(a->transform));
    // Returns how many tweens it ended: the move and the scale on A. The flag completes them, so
    // both jump to their end values, and B's tween is left alone.
    EXPECT_EQ(KillTweens(a->transform, true), 2);
    EXPECT_EQ(a->transform->position().x, 8.0f);
    EXPECT_EQ(a->transform->localScale().x, 2.0f);
    EXPECT_FALSE(manager->IsTweening(a->transform));
    EXPECT_TRUE(tb.IsActive());
    EXPECT_EQ(manager->KillById("fade"), 1);
    EXPECT_TRUE(idKilled);
    // Just B's tween is left by now, since the two on A and the one with the id are gone.
    EXPECT_EQ(manager->KillAll(), 1);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(manager->ActiveCount(), 0);
}

// A component whose tween setter writes into it: after its death the setter must not run.
class Fader : public Component {
public:
    float alpha = 1.0f;
};

TEST_F(Tweens, ATweenWhoseTargetDiedIsKilledWithoutCallingIntoIt) {
    GameObject* go = world->CreateGameObject("Dying");
    auto* fader = go->AddComponent<Fader>();
    int sets = 0, callbacks = 0;
    // The lambdas hold a plain pointer to the component, so SetTarget below is what ties the
    // tween's life to it.
    Tween fade = Tween::To([fader] { return fader->alpha; },
                           [fader, &sets](float a) {
                               fader->alpha = a;
                               ++sets;
                           },
                           0.0f, 1.0f)
                     .SetTarget(fader)
                     .OnComplete([&callbacks] { ++callbacks; })
                     .OnKill([&callbacks] { ++callbacks; });
    Tween move = Tween::Move(*go->transform, Vector3(5, 0, 0), 1.0f).OnKill([&callbacks] { ++callbacks; });
    Step(1);
    Object::Destroy(go);
    Step(1); // the object lives until the end of this frame
    // Taken after the last frame in which the object was alive, so a later write would show as a
    // difference.
    int setsBefore = sets;
    // No frame has run since the object died, so both tweens are still on the list and are
    // counted.
    EXPECT_EQ(manager->KillAll(true), 2) << "completing them now must not call into the dead object either";
    Step(3);
    EXPECT_EQ(sets, setsBefore);
    // Not even OnKill runs, because a callback may use the dead object just as a setter does.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(manager->ActiveCount(), 0);
}

TEST_F(Tweens, CallbacksMayStartAndKillTweensIncludingTheirOwn) {
    float a = 0, b = 0;
    int updates = 0, kills = 0;
    // Declared before the tween is created, so that the callback can capture the handle by
    // reference and find it filled in when it runs.
    Tween self;
    self = Tween::Value(0.0f, 1.0f, 1.0f, [&a](float x) { a = x; })
               .OnUpdate([&] {
                   // Kills the tween from inside its own update, on frame 2. The count must stay
                   // at 2 in the later frames.
                   if (++updates == 2) self.Kill();
               })
               .OnKill([&kills] { ++kills; });
    // A chain: the second tween is started by the first one's completion.
    Tween::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnComplete([&b] {
        // Added to the manager while it is updating. It is created on frame 2 and gets no time in
        // that frame, so frame 3 finds it at 0.125 / 0.25, half way from 10 to 20.
        Tween::Value(10.0f, 20.0f, 0.25f, [&b](float x) { b = x; }).SetEase(Ease::Linear);
    });
    // KillAll from a callback, while the manager is updating.
    bool killedAll = false;
    // Starts on frame 6, when the delay of 0.75 s is over. The other tweens have ended by then, so
    // KillAll finds just this one, whose callback is still running, and has to count and remove
    // it.
    Tween::Value(0.0f, 1.0f, 2.0f, [](float) {}).SetDelay(0.75f).OnStart([this, &killedAll] {
        killedAll = manager->KillAll() > 0;
    });
    Step(3);
    EXPECT_NEAR(b, 15.0f, TOL) << "started at 0.25 s: one frame of 0.125 s later, half way";
    Step(1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(self.IsActive());
    Step(2);
    EXPECT_TRUE(killedAll);
    EXPECT_EQ(manager->ActiveCount(), 0);
}

TEST_F(Tweens, LoopsRestartYoyoAndIncrement) {
    float r = 0, y = 0, inc = 0;
    int yoyoDone = 0;
    Tween::Value(0.0f, 1.0f, 0.5f, [&r](float x) { r = x; }).SetEase(Ease::Linear).SetLoops(3);
    Tween::Value(0.0f, 1.0f, 0.5f, [&y](float x) { y = x; })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&yoyoDone] { ++yoyoDone; });
    Tween::Value(0.0f, 1.0f, 0.5f, [&inc](float x) { inc = x; })
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Step(5); // 0.625 s: second loop, a quarter in
    // 0.625 s is 1.25 loops of 0.5 s. Restart is a quarter into its second loop, yoyo is a quarter
    // of the way back (1 - 0.25), and incremental adds the finished loop (1 + 0.25).
    EXPECT_NEAR(r, 0.25f, TOL);
    EXPECT_NEAR(y, 0.75f, TOL);
    EXPECT_NEAR(inc, 1.25f, TOL);
    Step(3);
    EXPECT_EQ(y, 0.0f) << "a yoyo with two loops ends where it started";
    EXPECT_EQ(yoyoDone, 1);
    // 12 frames are 1.5 s, the end of three loops. Restart stays at its end value and does not
    // snap back to 0; incremental has added up to 3.
    Step(4);
    EXPECT_EQ(r, 1.0f);
    EXPECT_NEAR(inc, 3.0f, TOL);
}

// ---- transform shortcuts -----------------------------------------------------------------
struct ShortcutCase {
    const char* name;
    // Plain function pointers, so the lambdas in the table must not capture anything.
    Tween (*make)(Transform& t);
    bool (*reached)(Transform& t);
};

// Combines the world fixture with a parameter in the same way as EaseValues.
class Shortcuts : public Tweens, public ::testing::WithParamInterface<ShortcutCase> {};

bool Near(const Vector3& a, const Vector3& b) { return VectorMath::Distance(a, b) < 1e-4f; }

TEST_P(Shortcuts, ReachTheirEndAndTargetTheTransform) {
    GameObject* parent = world->CreateGameObject("Parent");
    // The offset of 10 makes world and local coordinates differ: the child ends up at (11, 2, 3)
    // in the world but (1, 2, 3) in its parent. A shortcut that mixed up the two would miss its
    // target.
    parent->transform->SetPosition(Vector3(10, 0, 0));
    GameObject* go = GameObject::CreateChild(parent->transform, "Child");
    go->transform->SetLocalPosition(Vector3(1, 2, 3));
    Tween t = GetParam().make(*go->transform);
    EXPECT_TRUE(manager->IsTweening(go->transform));
    Step(3);
    // The full turn of LocalRotateBeyond360 ends in the orientation it began with, so for that
    // case this check is the one that proves it moved.
    EXPECT_FALSE(GetParam().reached(*go->transform)) << "not there half way";
    Step(5);
    EXPECT_TRUE(GetParam().reached(*go->transform));
    EXPECT_FALSE(t.IsActive());
}

// The Move cases expect world positions and the LocalMove cases local ones. Those for a single
// axis also check that the other two axes keep their values: MoveZ ends at (11, 2, -1) and
// LocalMoveY at (1, 7, 3).
INSTANTIATE_TEST_SUITE_P(
    Transform, Shortcuts,
    ::testing::Values(
        ShortcutCase{"Move", [](Transform& t) { return Tween::Move(t, Vector3(0, 0, 5), 1.0f); },
                     [](Transform& t) { return Near(t.position(), Vector3(0, 0, 5)); }},
        ShortcutCase{"LocalMove", [](Transform& t) { return Tween::LocalMove(t, Vector3(0, 0, 5), 1.0f); },
                     [](Transform& t) { return Near(t.localPosition(), Vector3(0, 0, 5)); }},
        ShortcutCase{"MoveX", [](Transform& t) { return Tween::MoveX(t, 0.0f, 1.0f); },
                     [](Transform& t) { return Near(t.position(), Vector3(0, 2, 3)); }},
        ShortcutCase{"LocalMoveY", [](Transform& t) { return Tween::LocalMoveY(t, 7.0f, 1.0f); },
                     [](Transform& t) { return Near(t.localPosition(), Vector3(1, 7, 3)); }},
        ShortcutCase{"MoveZ", [](Transform& t) { return Tween::MoveZ(t, -1.0f, 1.0f); },
                     [](Transform& t) { return Near(t.position(), Vector3(11, 2, -1)); }},
        ShortcutCase{"Scale", [](Transform& t) { return Tween::Scale(t, 0.0f, 1.0f); },
                     [](Transform& t) { return Near(t.localScale(), Vector3(0)); }},
        ShortcutCase{"Rotate",
                     [](Transform& t) { return Tween::Rotate(t, Vector3(0, 90, 0), 1.0f).SetEase(Ease::Linear); },
                     [](Transform& t) { return Rotation::Angle(t.rotation(), Rotation::Euler(0, 90, 0)) < 0.01f; }},
        ShortcutCase{
            "LocalRotateBeyond360",
            [](Transform& t) { return Tween::LocalRotate(t, Vector3(0, 0, 360), 1.0f, RotateMode::FastBeyond360); },
            [](Transform& t) { return Rotation::Angle(t.localRotation(), IdentityRotation()) < 0.01f; }}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(Tweens, FastBeyond360TurnsAllTheWayRound) {
    GameObject* go = world->CreateGameObject("Spinner");
    Tween::LocalRotate(*go->transform, Vector3(0, 360, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Half of 360 degrees. A tween that took the shortest way would stay at 0, since 360 degrees
    // is the same orientation as the start.
    Step(4);
    EXPECT_NEAR(Rotation::Angle(go->transform->localRotation(), IdentityRotation()), 180.0f, 0.01f);
}

TEST_F(Tweens, PunchScaleSwingsAndReturnsToTheOriginal) {
    GameObject* go = world->CreateGameObject("Badge");
    go->transform->SetLocalScale(Vector3(2, 2, 2));
    // The HUD's level badge: 0.2 on each axis over 0.25 s, 10 vibrations, elasticity 1.
    Tween::PunchScale(*go->transform, Vector3(0.2f), 0.25f, 10, 1.0f).SetEase(Ease::InOutSine);
    float highest = 0, lowest = 10;
    for (int i = 0; i < 64; ++i) {
        // Frames of 1/256 s are fine enough to catch the tops of the swings, which would fall
        // between frames of 0.125 s. What is still missed is covered by the tolerance of 1e-3 on
        // the highest scale.
        Frames(1, 0.25 / 64);
        highest = std::max(highest, go->transform->localScale().x);
        lowest = std::min(lowest, go->transform->localScale().x);
    }
    EXPECT_NEAR(highest, 2.2f, 1e-3f) << "the first swing reaches the full punch";
    EXPECT_LT(lowest, 2.0f - 0.05f) << "with elasticity 1 it swings back past the start";
    // Compared exactly, since a small remainder would add up over repeated punches.
    EXPECT_EQ(go->transform->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(manager->ActiveCount(), 0);

    // Elasticity 0: never below the start.
    Tween::PunchScale(*go->transform, Vector3(0.5f), 0.5f, 10, 0.0f);
    // Reset for the second punch, or the dip below 2 from the first one would remain the lowest
    // value.
    lowest = 10;
    for (int i = 0; i < 64; ++i) {
        Frames(1, 0.5 / 64);
        lowest = std::min(lowest, go->transform->localScale().x);
    }
    EXPECT_GE(lowest, 2.0f - 1e-5f);
    EXPECT_EQ(go->transform->localScale(), Vector3(2, 2, 2));
}

TEST_F(Tweens, CatmullRomPathPassesThroughItsPoints) {
    GameObject* go = world->CreateGameObject("Unit");
    go->transform->SetPosition(Vector3(0, 0, 0));
    // Symmetric about x = 1: at half the time (linear ease, constant speed) it is at the apex.
    Tween::Path(*go->transform, {Vector3(1, 1, 0), Vector3(2, 0, 0)}, 1.0f).SetEase(Ease::Linear);
    Vector3 last = go->transform->position();
    float longestStep = 0;
    for (int i = 1; i <= 64; ++i) {
        Frames(1, 1.0 / 64);
        // The straight lines between the points add up to 2 * 1.414 = 2.83, or 0.044 per frame,
        // and the curve is a little longer. A limit of 0.06 leaves room for that but not for
        // uneven speed or a jump.
        longestStep = std::max(longestStep, VectorMath::Distance(last, go->transform->position()));
        last = go->transform->position();
        // Frame 32 of 64 is half the time, and by symmetry half the length.
        if (i == 32) {
            EXPECT_LT(VectorMath::Distance(last, Vector3(1, 1, 0)), 2e-3f);
        }
    }
    EXPECT_EQ(go->transform->position(), Vector3(2, 0, 0));
    EXPECT_LT(longestStep, 0.06f) << "even speed along the curve, no jumps";

    // The flight's shape: start, an offset midpoint, target; the start may repeat as a point.
    go->transform->SetPosition(Vector3(0, 0, 0));
    Tween::Path(*go->transform, {Vector3(0, 0, 0), Vector3(2, 1, 0.5f), Vector3(4, 0, 0)}, 0.5f).SetEase(Ease::Linear);
    float closest = 10;
    for (int i = 0; i < 256; ++i) {
        Frames(1, 0.5 / 256);
        // Keeps the smallest distance to the midpoint, as no frame needs to land on it. The path
        // is roughly 4.6 long, so 256 frames move about 0.018 each and one comes within about half
        // of that, inside the limit of 0.02.
        closest = std::min(closest, VectorMath::Distance(go->transform->position(), Vector3(2, 1, 0.5f)));
    }
    EXPECT_LT(closest, 0.02f);
    EXPECT_EQ(go->transform->position(), Vector3(4, 0, 0));
}

// ---- sequences ---------------------------------------------------------------------------
TEST_F(Tweens, SequencePlaysPartsAndCallbacksAtTheirTimes) {
    Journal j;
    World* w = world.get();
    // Makes a callback that writes its label with the current frame number, so the journal shows
    // both order and time. Labels are kept as pointers, which is fine for the string literals
    // passed here.
    auto mark = [&j, w](const char* what) {
        return [&j, w, what] { j.Add(std::string(what) + "@" + std::to_string(w->time.frameCount)); };
    };
    // Timeline (s): A 0-0.5, B joins A 0-0.25, interval to 0.75, callback at 0.75,
    // C appended 0.75-1.0, D inserted at 0.25-0.5, callback inserted at 0.125.
    Sequence s = Sequence::Create();
    s.Append(Tween::Value(0.0f, 1.0f, 0.5f, [](float) {}).OnStart(mark("A")).OnComplete(mark("A.done")))
        .Join(Tween::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnStart(mark("B")).OnComplete(mark("B.done")))
        .AppendInterval(0.25f)
        .AppendCallback(mark("cb"))
        .Append(Tween::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnStart(mark("C")).OnComplete(mark("C.done")))
        .Insert(0.25f, Tween::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnStart(mark("D")).OnComplete(mark("D.done")))
        .InsertCallback(0.125f, mark("early"))
        .OnComplete(mark("seq.done"));
    // The appended parts give 0.5 + 0.25 + 0.25. The joined and inserted ones lie inside that span
    // and do not lengthen it.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(9);
    // Frame n ends at n * 0.125 s, so an event at 0.25 s appears on frame 2 and one at 0.75 s on
    // frame 6. At equal times, what ends is reported before what begins (B.done, then D), the
    // callback comes before C, which was appended after it, and the sequence completes after its
    // last part.
    EXPECT_EQ(j.Joined(), "A@1 B@1 early@1 B.done@2 D@2 A.done@4 D.done@4 cb@6 C@6 C.done@8 seq.done@8");
}

TEST_F(Tweens, SequencePartsStartFromWhereTheEarlierPartsLeftTheValue) {
    // The floating number: scale to 1.2 in 0.25 s, then to 0.6 in 0.25 s while fading.
    GameObject* go = world->CreateGameObject("Number");
    go->transform->SetLocalScale(Vector3(0.3f));
    float alpha = 1.0f;
    // No handle is kept: the manager plays the sequence without one.
    Sequence::Create()
        .Append(Tween::Scale(*go->transform, 1.2f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::Value(1.0f, 0.0f, 0.25f, [&alpha](float a) { alpha = a; }).SetEase(Ease::Linear))
        .Join(Tween::Scale(*go->transform, 0.6f, 0.25f).SetEase(Ease::Linear));
    Step(1);
    // Half way from 0.3 to 1.2.
    EXPECT_NEAR(go->transform->localScale().x, 0.75f, TOL);
    Step(2);
    // Half way from 1.2 to 0.6 is 0.9. If the second scale had read its start when it was created,
    // it would run from 0.3 to 0.6 and be at 0.45.
    EXPECT_NEAR(go->transform->localScale().x, 0.9f, TOL) << "the second scale started from 1.2";
    EXPECT_NEAR(alpha, 0.5f, TOL);
    Step(1);
    EXPECT_NEAR(go->transform->localScale().x, 0.6f, TOL);
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(Tweens, ALongStepPlaysEveryPartInOrder) {
    GameObject* go = world->CreateGameObject("Target");
    Journal j;
    Sequence s = Sequence::Create()
                     .PrependInterval(0.5f)
                     .Append(Tween::Scale(*go->transform, 3.0f, 0.25f).OnComplete([&j] { j.Add("grow"); }))
                     .AppendCallback([&j] { j.Add("between"); })
                     .Append(Tween::Scale(*go->transform, 1.5f, 0.25f).OnComplete([&j] { j.Add("shrink"); }))
                     .SetUpdate(true); // real time: a frame is not capped at 1/3 s
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Frames(1, 0.25);
    EXPECT_EQ(go->transform->localScale().x, 1.0f) << "still in the prepended interval";
    // Crosses what is left of the timeline in one update: 0.25 s of interval, the growth, the
    // callback and the shrinking, with 0.25 s to spare. Each part has to finish before the next
    // starts, or the shrinking would read the wrong start value and the journal would be out of
    // order.
    Frames(1, 1.0);
    EXPECT_EQ(j.Joined(), "grow between shrink");
    EXPECT_EQ(go->transform->localScale().x, 1.5f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweens, SequenceTimeModeAppliesToItsPartsAndKillCompletesThem) {
    GameObject* go = world->CreateGameObject("Panel");
    Journal j;
    world->time.timeScale = 0.0f;
    // The parts do not ask for real time themselves; setting it on the sequence is enough, even
    // after they were appended.
    Sequence s = Sequence::Create()
                     .Append(Tween::MoveX(*go->transform, 4.0f, 0.5f).SetEase(Ease::Linear))
                     .AppendCallback([&j] { j.Add("cb"); })
                     .Append(Tween::MoveY(*go->transform, 2.0f, 0.5f).OnComplete([&j] { j.Add("y"); }))
                     .SetUpdate(true);
    Step(2);
    EXPECT_NEAR(go->transform->position().x, 2.0f, TOL) << "a real-time sequence plays while paused";
    // Completing plays out the rest in order: x jumps from 2 to 4, the callback runs, and the y
    // tween, which had not started yet, starts and ends at 2.
    s.Kill(true);
    EXPECT_EQ(go->transform->position(), Vector3(4, 2, 0));
    EXPECT_EQ(j.Joined(), "cb y");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweens, NestedTweensBelongToTheirSequence) {
    float v = 0;
    // Created as a tween of its own that the manager updates, until Append hands it to the
    // sequence.
    Tween part = Tween::Value(0.0f, 1.0f, 0.5f, [&v](float x) { v = x; }).SetEase(Ease::Linear);
    Sequence s = Sequence::Create().Append(part);
    EXPECT_EQ(manager->ActiveCount(), 1) << "the part is no longer updated on its own";
    part.Kill();
    EXPECT_TRUE(part.IsActive()) << "only its sequence controls it";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "controlled by its Sequence"));
    // This second sequence does not get the part; it stays with the first, which goes on playing
    // it.
    Sequence::Create().Append(part); // a tween joins one sequence only
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "one sequence only"));
    Step(2);
    // 0.25 s of 0.5 s. A part that was updated by the manager as well as by its sequence would
    // already be at its end.
    EXPECT_NEAR(v, 0.5f, TOL);
    // Ending the sequence ends its parts too, which the part's own handle could not do.
    s.Kill();
    EXPECT_FALSE(part.IsActive());
}

TEST_F(Tweens, SequenceLoopsRewindTheirParts) {
    GameObject* go = world->CreateGameObject("Loop");
    int calls = 0;
    Sequence::Create()
        .Append(Tween::MoveX(*go->transform, 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&calls] { ++calls; })
        .SetLoops(3);
    Step(3); // second loop, half way
    // The second loop starts from 0 again. Without the rewind the part would read its start at x =
    // 1 and stand still.
    EXPECT_NEAR(go->transform->position().x, 0.5f, TOL);
    // 7 frames are 0.875 s, past the end of three loops of 0.25 s. The callback has no length and
    // sits at the very end of a loop, where it must neither be skipped nor run twice.
    Step(4);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(go->transform->position().x, 1.0f);
}

// ---- pooled tweens -------------------------------------------------------------------------
struct PoolUse {
    // inUse goes down when memory is given back, while blocks shows whether a pool had to grow.
    std::size_t inUse, blocks;
    std::uint64_t fallbacks;
};
// Adds up the pools that serve sizes 1 and 512, so the test does not depend on which of them a
// tween or callback lands in.
PoolUse PoolsNow() {
    const BlockPool::Stats small = SmallPoolFor(1).stats(), medium = SmallPoolFor(512).stats();
    return {small.inUse + medium.inUse, small.blocks + medium.blocks, small.heapFallbacks + medium.heapFallbacks};
}

TEST_F(Tweens, FinishedKilledAndSequencedTweensGiveTheirBlocksBackAndARoundAfterReusesThem) {
    GameObject* go = world->CreateGameObject("Mover");
    Transform& t = *go->transform;
    // What a damage number or a loot flight starts: transform shortcuts, a value tween, callbacks
    // that capture a few Refs, a sequence.
    auto startRound = [&](int* completed, int* killed) {
        Ref<GameObject> a(go), b(go);
        // Adds 1 when both references still hold their object, so the count also shows that the
        // captures survived being stored in a pooled callback.
        Tween::MoveY(t, 1.0f, 0.25f).OnComplete([completed, a, b] { *completed += a && b; });
        Sequence s = Sequence::Create();
        s.Append(Tween::Scale(t, 1.2f, 0.125f));
        s.Join(Tween::Value(0.0f, 1.0f, 0.125f, [a](float) {}));
        s.AppendCallback([completed] { ++*completed; });
        s.SetTarget(&t);
        // Killed at once, so a round also covers a tween that ends without ever being updated.
        Tween::Value(0.0f, 1.0f, 5.0f, [](float) {}).OnKill([killed] { ++*killed; }).Kill();
    };
    // The pools are shared beyond this test, so the checks compare with this reading and not with
    // 0.
    const PoolUse before = PoolsNow();
    int completed = 0, killed = 0;
    startRound(&completed, &killed);
    // Three value tweens, the sequence, two callbacks and the sequence's list of parts; the
    // killed tween and its callback went back at once.
    EXPECT_EQ(PoolsNow().inUse, before.inUse + 7);
    // 0.375 s, enough for the longest surviving tween of 0.25 s.
    Step(3);
    // One from the completed move and one from the callback in the sequence.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(manager->ActiveCount(), 0);
    EXPECT_EQ(PoolsNow().inUse, before.inUse); // no handle kept: everything went back
    // Taken after a full round, when the pools have grown as far as a round needs. The 20 rounds
    // that follow must manage with that.
    const std::size_t carved = PoolsNow().blocks;
    for (int i = 0; i < 20; ++i) {
        startRound(&completed, &killed);
        Step(3);
    }
    // 21 rounds with 2 each.
    EXPECT_EQ(completed, 42);
    EXPECT_EQ(PoolsNow().blocks, carved);
    EXPECT_EQ(PoolsNow().inUse, before.inUse);
    // Unchanged, so no request was passed on to the heap, which would have hidden growth from the
    // block count.
    EXPECT_EQ(PoolsNow().fallbacks, before.fallbacks);
}

TEST_F(Tweens, AHandleKeepsItsTweensBlockUntilItIsDropped) {
    const PoolUse before = PoolsNow();
    Tween kept = Tween::Value(0.0f, 1.0f, 0.125f, [](float) {});
    // 0.25 s, twice the tween's length, so it has ended and its handle is the last thing holding
    // the memory.
    Step(2);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(PoolsNow().inUse, before.inUse + 1); // a weak handle still reads the ended tween
    // Dropping the handle frees the block at once, with no frame in between.
    kept.Reset();
    EXPECT_EQ(PoolsNow().inUse, before.inUse);
}

} // namespace
