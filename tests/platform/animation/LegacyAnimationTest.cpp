// Animation (legacy playback): clips by name, isPlaying at the end, wrap modes, automatic
// play on enable, cross-fades.
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace AnimationTest;

namespace {

// Plays two door clips through the legacy Animation component and reads the outcome mainly from
// the door's local x, which serves as a clock for the clip. The constructor builds the clips, Make
// attaches a configured component, and the tests then step time with Frames and compare position,
// playing state and fired events. State is checked both right after a call and after stepped
// frames, since Play takes effect at once while the pose moves with the frames.
struct LegacyTest : AnimationFixture {
    GameObject* gates = world->CreateGameObject("Gates");
    Transform* door = GameObject::CreateChild(gates->transform, "Door")->transform;
    AnimationClip* open = nullptr;
    AnimationClip* shut = nullptr;

    LegacyTest() {
        // The tests rely on x being equal to the clip time: 0.9 s into this clip the door stands
        // at 0.9.
        open = SlideClip("GatesOpen", "Door", 1.0f, false);
        open->SetAssetPath("Animations/Gates/GatesOpen");
        // The event sits on the clip's very end, so it fires only if a frame that overshoots the
        // end still covers the last moment.
        open->AddEvent(1.0f, "Opened");
        // Runs back from 1 to 0, so halfway through, at 0.25 s, x is 0.5.
        shut = SlideClip("GatesShut", "Door", 0.5f, false, 1.0f, 0.0f);
    }
    Animation* Make(bool autoPlay) {
        // Automatic play happens on enable, so the component is added and filled while the object
        // is inactive. Activating it last lets that enable see the clip and the flag.
        gates->SetActive(false);
        auto* a = gates->AddComponent<Animation>();
        a->playAutomatically = autoPlay;
        a->clip = open;
        a->clips = {open, shut};
        gates->SetActive(true);
        return a;
    }
};

TEST_F(LegacyTest, PlayByNameAndIsPlayingTurnsFalseAtTheEndOnTheLastFrame) {
    Animation* a = Make(false);
    auto* rec = gates->AddComponent<EventRecorder>();
    EXPECT_FALSE(a->isPlaying());
    ASSERT_TRUE(a->Play("GatesOpen"));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->IsPlaying("GatesOpen"));
    Frames(3, 0.3);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(door->localPosition().x, 0.9f, 1e-5f);
    Frames(1, 0.3); // 1.2 s of a 1 s clip
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(a->IsPlaying("GatesOpen"));
    EXPECT_FLOAT_EQ(door->localPosition().x, 1.0f) << "stopped on the exact last frame";
    EXPECT_EQ(rec->Joined(), "Opened");
    // More frames after the end must neither move the door nor fire the event a second time.
    Frames(3, 0.3);
    EXPECT_FLOAT_EQ(door->localPosition().x, 1.0f) << "a stopped clip leaves the pose";
    EXPECT_EQ(rec->Count("Opened"), 1);
}

TEST_F(LegacyTest, ClipsAreFoundByNameOrPathAndUnknownNamesAreReported) {
    Animation* a = Make(false);
    EXPECT_EQ(a->GetClip("GatesShut"), shut);
    EXPECT_EQ(a->GetClip("Animations/Gates/GatesOpen"), open);
    EXPECT_EQ(a->GetClip("Nope"), nullptr);
    EXPECT_EQ(a->GetClipCount(), 2);
    EXPECT_FLOAT_EQ(a->GetClip("GatesOpen")->Length(), 1.0f);
    LogCapture log;
    EXPECT_FALSE(a->Play("Nope"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animation on \"Gates\": no clip named \"Nope\""));

    // Play switches clips: the other one stops.
    a->Play("GatesOpen");
    Frames(1, 0.25);
    a->Play("GatesShut");
    EXPECT_FALSE(a->IsPlaying("GatesOpen"));
    // 0.25 s is half of the 0.5 s clip, which gives x = 1 - 0.5 = 0.5.
    Frames(1, 0.25);
    EXPECT_NEAR(door->localPosition().x, 0.5f, 1e-5f);
    // The same clip can be registered under a further name, and Play must then find it by that
    // name.
    a->AddClip(open, "Custom");
    EXPECT_TRUE(a->Play("Custom"));
}

TEST_F(LegacyTest, WrapModes) {
    struct Case {
        WrapMode mode;
        bool playing;
        float x;
    };
    // Five frames of 0.25 s make 1.25 s of a 1 s clip. Looping wraps that to 0.25, while the other
    // modes rest at 1. ClampForever differs from Once in that it still counts as playing there.
    const Case cases[] = {{WrapMode::Once, false, 1.0f},
                          {WrapMode::Default, false, 1.0f},
                          {WrapMode::Loop, true, 0.25f},
                          {WrapMode::ClampForever, true, 1.0f}};
    Animation* a = Make(false);
    for (const Case& c : cases) {
        a->wrapMode = c.mode;
        a->Play("GatesOpen");
        Frames(5, 0.25);
        EXPECT_EQ(a->isPlaying(), c.playing) << static_cast<int>(c.mode);
        EXPECT_NEAR(door->localPosition().x, c.x, 1e-5f) << static_cast<int>(c.mode);
    }
    a->wrapMode = WrapMode::Default;
    open->loop = true;
    a->Play("GatesOpen");
    Frames(5, 0.25);
    EXPECT_TRUE(a->isPlaying()) << "Default follows the clip's loop flag";
}

TEST_F(LegacyTest, PlayAutomaticallyStartsTheDefaultClipWheneverEnabled) {
    Animation* a = Make(true);
    EXPECT_TRUE(a->IsPlaying("GatesOpen"));
    // Half a second passes before the disable, so a resumed clip would show 0.75 after the next
    // frame and a restarted one shows 0.25.
    Frames(2, 0.25);
    gates->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    gates->SetActive(true);
    Frames(1, 0.25);
    EXPECT_NEAR(door->localPosition().x, 0.25f, 1e-5f) << "from the start again";
    // Play without a name uses the component's default clip. The second component has none, so the
    // same call fails there and logs it.
    EXPECT_TRUE(a->Play());
    auto* other = world->CreateGameObject("Other")->AddComponent<Animation>();
    LogCapture log;
    EXPECT_FALSE(other->Play());
    EXPECT_TRUE(log.Contains("has no default clip"));
}

TEST_F(LegacyTest, PartsTheClipDoesNotAnimateAreLeftAlone) {
    Transform* flag = GameObject::CreateChild(gates->transform, "Flag")->transform;
    Animation* a = Make(false);
    a->Play("GatesOpen");
    Frames(1, 0.25);
    // Both values are written between two frames of playback, so the second frame would overwrite
    // them if the clip wrote more than the door's position.
    flag->SetLocalPosition({0, 9, 0});
    door->SetLocalScale(Vector3(2.0f)); // the clip moves the door, it does not scale it
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(flag->localPosition().y, 9.0f);
    EXPECT_FLOAT_EQ(door->localScale().x, 2.0f);
}

TEST_F(LegacyTest, CrossFadeBlendsFromTheClipPlaying) {
    Animation* a = Make(false);
    auto* hold = NewAsset<AnimationClip>("Hold");
    hold->length = 1;
    hold->loop = true;
    // A single key holds x at 4 for the whole clip, so the blended position depends on the fade
    // weight alone.
    hold->Curve("Door").position = {{0, {4, 0, 0}}};
    a->AddClip(hold, "Hold");
    // GatesOpen has to be still playing after its end, otherwise there would be nothing to fade
    // from.
    a->wrapMode = WrapMode::ClampForever;
    a->Play("GatesOpen");
    Frames(4, 0.25); // held at x = 1
    a->CrossFade("Hold", 0.5f);
    Frames(1, 0.25);
    // Halfway through the 0.5 s fade the weight is 0.5: 1 + 0.5 * (4 - 1) = 2.5. One more frame
    // completes the fade and drops the old clip.
    EXPECT_NEAR(door->localPosition().x, 2.5f, 1e-5f);
    Frames(1, 0.25);
    EXPECT_NEAR(door->localPosition().x, 4.0f, 1e-5f);
    EXPECT_FALSE(a->IsPlaying("GatesOpen"));
    EXPECT_TRUE(a->IsPlaying("Hold"));
}

} // namespace
