// Clips: sampling at known times, rotation interpolation, the content form and its errors.
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace AnimationTest;

namespace {

// Checks animation clips by loading them from JSON or building them in code, sampling them onto
// the fixture's model at chosen times and comparing the parts' transforms with values worked out
// by hand. Rotations are compared by the angle between them, vectors component by component.
// Sampling goes either through a ClipSampler, which finds its parts once and is then used
// repeatedly, or through SampleAnimation for a single pose. Further tests cover rejected or
// repaired content, saving and loading back, float properties of components, and the registration
// of the animation types.
void ExpectRotation(const Quaternion& actual, const Vector3& euler, const char* where) {
    EXPECT_LT(Rotation::Angle(actual, Rotation::Euler(euler)), 0.05f) << where;
}
void ExpectVec(const Vector3& a, const Vector3& b, const char* where) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << where;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << where;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << where;
}

// The header's 0.6 s chop, as an author writes it.
const char* CHOP_JSON = R"({
  "length": 0.6, "loop": false, "frameRate": 30,
  "curves": [
    {"path": "Body/ArmR", "rotation": [[0, 0,0,0], [0.3, -90,0,0], [0.6, 0,0,0]]},
    {"path": "Body", "position": [[0, 0,1,0], [0.6, 0,0.4,0.6]]},
    {"path": "Legs", "scale": [[0, 1], [0.6, 2]]}],
  "events": [{"time": 0.35, "function": "OnHitEvent"},
             {"time": 0.1, "function": "Sfx3D", "asset": {"asset": "Sounds/Whoosh"}}]
})";

struct ClipTest : AnimationFixture {};

TEST_F(ClipTest, SamplingAtKnownTimes) {
    auto* clip = NewAsset<AnimationClip>("Chop");
    LoadJson(*clip, CHOP_JSON);
    auto* loop = NewAsset<AnimationClip>("ChopLoop");
    LoadJson(*loop, CHOP_JSON);
    // Overrides the "loop": false of the shared JSON, so the two clips differ in nothing but what
    // happens outside 0..0.6 s.
    loop->loop = true;

    struct Case {
        const AnimationClip* clip;
        float time;
        float armX;      // Euler x of ArmR
        Vector3 bodyPos;
        float legScale;
    };
    // At 0.15 s ArmR is halfway to its key at 0.3 s, hence -45, while Body and Legs are a quarter
    // through 0.6 s: y = 1 - 0.6 x 0.25 = 0.85 and scale 1.25. The loop wraps 0.75 to 0.15, and
    // 1.5 to 0.3.
    const Case cases[] = {
        {clip, 0.0f, 0, {0, 1, 0}, 1},
        {clip, 0.15f, -45, {0, 0.85f, 0.15f}, 1.25f},
        {clip, 0.3f, -90, {0, 0.7f, 0.3f}, 1.5f},
        {clip, 0.45f, -45, {0, 0.55f, 0.45f}, 1.75f},
        {clip, 0.6f, 0, {0, 0.4f, 0.6f}, 2},
        {clip, -1.0f, 0, {0, 1, 0}, 1},          // before the start: first keys
        {clip, 5.0f, 0, {0, 0.4f, 0.6f}, 2},     // a one-shot clamps at its end
        {loop, 0.75f, -45, {0, 0.85f, 0.15f}, 1.25f}, // a looping clip wraps
        {loop, 1.5f, -90, {0, 0.7f, 0.3f}, 1.5f},
    };
    // Both samplers write to the same three parts, so each case is compared right after its own
    // Sample call, before the next one overwrites the pose.
    ClipSampler sampler(*clip, *model);
    ClipSampler loopSampler(*loop, *model);
    EXPECT_EQ(sampler.BoundCount(), 3);
    for (const Case& c : cases) {
        std::string where = c.clip->GetName() + " at " + std::to_string(c.time);
        (c.clip == clip ? sampler : loopSampler).Sample(c.time);
        ExpectRotation(armR->localRotation(), {c.armX, 0, 0}, where.c_str());
        ExpectVec(body->localPosition(), c.bodyPos, where.c_str());
        ExpectVec(legs->localScale(), Vector3(c.legScale), where.c_str());
    }
    // Parts without curves are left alone.
    ExpectVec(armL->localPosition(), {-0.3f, 0.5f, 0}, "ArmL");
}

TEST_F(ClipTest, EulerKeysSpinPastHalfATurnWhileQuaternionKeysTakeTheShortWay) {
    auto* spin = NewAsset<AnimationClip>("Spin");
    spin->length = 1;
    // The angles themselves are interpolated, which gives 180 degrees at half time. As quaternions
    // both keys would be the same rotation and the body would not turn at all.
    spin->Curve("Body").euler = {{0, {0, 0, 0}}, {1, {0, 360, 0}}};
    spin->SampleAnimation(*model, 0.5f);
    ExpectVec(body->forward(), {0, 0, -1}, "half of a full Euler turn faces back");

    auto* turn = NewAsset<AnimationClip>("Turn");
    turn->length = 1;
    turn->Curve("Body").quaternion = {{0, Rotation::Euler(0, 0, 0)}, {1, Rotation::Euler(0, 90, 0)}};
    turn->SampleAnimation(*model, 0.5f);
    ExpectRotation(body->localRotation(), {0, 45, 0}, "slerp halfway");
    // Keys on opposite hemispheres of the same rotations still interpolate the short way.
    turn->Curve("Body").quaternion[1].value = -Rotation::Euler(0, 90, 0);
    // A negated quaternion is the same rotation, but a plain slerp towards it takes the long way
    // round and would give -135 degrees at half time instead of 45.
    turn->SampleAnimation(*model, 0.5f);
    ExpectRotation(body->localRotation(), {0, 45, 0}, "slerp across hemispheres");
}

TEST_F(ClipTest, ContentFormLoadsEventsInOrderAndDerivesAMissingLength) {
    auto* whoosh = NewAsset<AnimationClip>("Whoosh"); // any asset serves as the event's argument
    auto* clip = NewAsset<AnimationClip>("Chop");
    std::string noLength = CHOP_JSON;
    // The 14 characters include the comma, so what is left is still valid JSON.
    noLength.replace(noLength.find("\"length\": 0.6,"), 14, "");
    LoadJson(*clip, noLength, {{"Sounds/Whoosh", whoosh}});
    // The length comes from the last curve keys at 0.6 s; the latest event is at 0.35 s and would
    // have given less.
    EXPECT_FLOAT_EQ(clip->length, 0.6f);
    ASSERT_EQ(clip->events.size(), 2u);
    // Listed second in the JSON but earlier in time, 0.1 s against 0.35 s, so loading has sorted
    // the events.
    EXPECT_EQ(clip->events[0].function, "Sfx3D");
    EXPECT_EQ(clip->events[0].asset.Get(), whoosh);
    EXPECT_EQ(clip->events[1].function, "OnHitEvent");
}

TEST_F(ClipTest, BadRowsAreReportedWithClipPathAndKeyAndSkipped) {
    LogCapture log;
    auto* clip = NewAsset<AnimationClip>("Broken");
    clip->SetAssetPath("Animations/Broken");
    LoadJson(*clip, R"({"length": 1, "curves": [
        {"path": "Body/ArmL", "rotation": [[0, 0,0,0], [0.5, 90], [1, 90,0,0]],
         "quaternion": [[0, 0,0,0,0]]},
        {"path": "Body", "position": [[1, 0,0,0], [0, 0,2,0]]}],
      "events": [{"time": 0.2}, {"time": 3, "function": "Late"}]})");
    // Rows that cannot be used are errors and are dropped; those that can be repaired, by sorting
    // or by moving a late event, are warnings and stay. Key numbers start at 0, and the reported
    // count includes the time, so [0.5, 90] has 2 numbers.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "AnimationClip \"Animations/Broken\": curve \"Body/ArmL\" rotation key 1 has 2 numbers"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "quaternion key 0 is zero"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "curve \"Body\" position keys are not in time order; sorted"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "event at 0.2"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "event \"Late\" at 3"));
    ASSERT_EQ(clip->curves.size(), 2u);
    // Two of the three rotation rows survive: one bad key does not discard its curve.
    EXPECT_EQ(clip->curves[0].euler.size(), 2u);
    ASSERT_EQ(clip->events.size(), 1u);
    // "Late" was placed at 3 s in a 1 s clip and is moved to the end. The event at 0.2 has no
    // function to call and is gone.
    EXPECT_FLOAT_EQ(clip->events[0].time, 1.0f);
    clip->SampleAnimation(*model, 0.5f);
    // Once sorted, y runs from 2 at time 0 to 0 at time 1, so half time gives 1.
    ExpectVec(body->localPosition(), {0, 1, 0}, "sorted keys");
}

TEST_F(ClipTest, SavedFormLoadsBackToTheSamePose) {
    auto* clip = NewAsset<AnimationClip>("Chop");
    LoadJson(*clip, CHOP_JSON);
    clip->Curve("Body/ArmL").quaternion = {{0, Rotation::Euler(0, 0, 0)}, {0.6f, Rotation::Euler(0, 0, 80)}};
    clip->floatCurves.push_back({"Body", "", "glow", {{0, 0}, {0.6f, 1}}});
    JsonWriter writer;
    // The same Fields method saves and loads, depending on whether it is handed a writer or a
    // reader, so a field listed there goes both ways.
    clip->Fields(writer);

    auto* copy = NewAsset<AnimationClip>("Copy");
    JsonReader reader(writer.root);
    copy->Fields(reader);
    ASSERT_EQ(copy->curves.size(), clip->curves.size());
    ASSERT_EQ(copy->floatCurves.size(), 1u);
    EXPECT_EQ(copy->events.size(), clip->events.size());
    // 0.2 and 0.45 lie between keys, so the interpolation is compared as well as the stored keys.
    for (float t : {0.0f, 0.2f, 0.45f}) {
        clip->SampleAnimation(*model, t);
        // The values are copied out first, because sampling the copy writes to the same parts of
        // the model.
        Quaternion armL1 = armL->localRotation(), armR1 = armR->localRotation();
        Vector3 body1 = body->localPosition();
        copy->SampleAnimation(*model, t);
        EXPECT_LT(Rotation::Angle(armL1, armL->localRotation()), 0.01f);
        EXPECT_LT(Rotation::Angle(armR1, armR->localRotation()), 0.01f);
        ExpectVec(body1, body->localPosition(), "round trip");
    }
}

TEST_F(ClipTest, SamplerKeepsItsPartsAndReportsMissingOnes) {
    LogCapture log;
    auto* clip = SlideClip("Slide", "Body/ArmL", 1, false);
    clip->Curve("Body/Tail").position = {{0, {0, 0, 0}}};
    ClipSampler sampler(*clip, *model);
    // Only parts that were found are counted, so the missing Tail does not keep ArmL from being
    // bound.
    EXPECT_EQ(sampler.BoundCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no part \"Body/Tail\" under \"Model\""));
    // The part is found once: renamed afterwards, it is still the one animated.
    armL->gameObject()->SetName("Renamed");
    sampler.Sample(0.5f);
    EXPECT_FLOAT_EQ(armL->localPosition().x, 0.5f);
}

// A component property animated through IAnimatedFloats.
class Glow : public Component, public IAnimatedFloats {
public:
    float glow = 0.25f;
    // Returns false and leaves v untouched for a name it does not know, so a caller can tell a
    // missing property from one whose value is 0.
    bool GetAnimatedFloat(std::string_view p, float& v) const override {
        if (p != "glow") return false;
        v = glow;
        return true;
    }
    void SetAnimatedFloat(std::string_view p, float v) override {
        if (p == "glow") glow = v;
    }
};

TEST_F(ClipTest, FloatCurvesDriveComponentProperties) {
    auto* glow = body->gameObject()->AddComponent<Glow>();
    auto* clip = NewAsset<AnimationClip>("Pulse");
    LoadJson(*clip, R"({"length": 1, "floatCurves": [
        {"path": "Body", "component": "Glow", "property": "glow", "keys": [[0, 0], [1, 2]]}]})");
    clip->SampleAnimation(*model, 0.25f);
    // A quarter of the way from 0 to 2. The result differs from the initial 0.25, so the value
    // must have come from the curve.
    EXPECT_FLOAT_EQ(glow->glow, 0.5f);
}

} // namespace

namespace {

TEST(AnimationTypes, EveryAssetAndComponentIsRegisteredUnderItsName) {
    // Registration has to come before the lookups below, which find the types by name.
    Engine::RegisterAnimationTypes();
    auto& registry = Engine::TypeRegistry::Instance();
    struct Case {
        const char* name;
        Engine::TypeInfo::Kind kind;
    };
    for (Case c : {Case{"Engine.AnimationClip", Engine::TypeInfo::Kind::Asset},
                   Case{"Engine.AnimatorController", Engine::TypeInfo::Kind::Asset},
                   Case{"Engine.Animator", Engine::TypeInfo::Kind::Component},
                   Case{"Engine.AnimationPlayer", Engine::TypeInfo::Kind::Component},
                   Case{"Engine.Animation", Engine::TypeInfo::Kind::Component}}) {
        const Engine::TypeInfo* info = registry.Find(c.name);
        // Stops the test here, as the next check reads through the pointer.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->kind, c.kind) << c.name;
        auto created = registry.Create(c.name);
        ASSERT_NE(created, nullptr) << c.name;
        EXPECT_EQ(created->GetTypeName(), c.name);
    }
}

} // namespace
