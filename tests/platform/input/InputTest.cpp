/*
 * Checks how raw platform events turn into the input state a game reads: smoothed axes, key edges,
 * pointer positions and touches. A test feeds events through the fixture's helpers and then steps
 * frames, since the input state is read after a frame has taken the events in. Script tests
 * replace the live events with a parsed list of timed actions, which reach the game through the
 * same queries. Screen size and frame length are fixed, so expected positions and axis values can
 * be worked out by hand.
 */
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyNames.h"

#include "platform/core/CoreTestSupport.h"

#include <cstdio>
#include <fstream>

using namespace Engine;

namespace {

struct InputFixture : EngineTest::WorldFixture {
    Input* input;
    InputFixture() {
        // A 540 by 960 screen is the basis of every expected pixel position below.
        world->screen.width = 540;
        world->screen.height = 960;
        input = &Input::Of(*world);
    }
    void Key(KeyCode k, bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
        e.key = k;
        input->HandleEvent(e);
    }
    // Takes window pixels counted from the top, whereas the positions read back count from the
    // bottom. With equal sizes, a window y of 900 reads as 960 - 900 = 60.
    void Mouse(PlatformEvent::Type t, float wx, float wy) {
        PlatformEvent e;
        e.type = t;
        e.x = wx;
        e.y = wy;
        input->HandleEvent(e);
    }
    // Takes positions as fractions of the window, from 0 to 1 and measured from the top, along
    // with the platform's own finger id, which differs from the small id the game sees.
    void Finger(PlatformEvent::Type t, std::int64_t id, float nx, float ny) {
        PlatformEvent e;
        e.type = t;
        e.finger = id;
        e.x = nx;
        e.y = ny;
        input->HandleEvent(e);
    }
};

// ---- axes ----------------------------------------------------------------------------------
TEST_F(InputFixture, KeyAxesSmoothWithSensitivityAndGravity) {
    Key(KeyCode::D, true);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.3f, 1e-5f) << "sensitivity 3 per second";
    // Three more steps of 0.3 would reach 1.2, so the value stops at 1.
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 1.0f) << "clamped at the key's value";

    Key(KeyCode::D, false);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
    // Falls from 1 by 3 x 0.1, which leaves 0.7.
    EXPECT_NEAR(input->GetAxis("Horizontal"), 0.7f, 1e-5f) << "gravity 3 per second";

    // Snap: the opposite key jumps through 0 instead of gliding back.
    Key(KeyCode::LeftArrow, true);
    Frames(1, 0.1);
    // Starting from 0.7, gliding would give 0.4. The snap sets the value to 0 first and then
    // applies one step of 0.3 in the new direction.
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.3f, 1e-5f);

    // The left arrow is still held, so +1 and -1 add up to 0.
    Key(KeyCode::RightArrow, true);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), 0.0f) << "both directions cancel";

    Key(KeyCode::W, true);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputFixture, AxisSmoothingRunsOnRealTimeWhilePaused) {
    // At scale 0 the scaled delta is 0 and the axis would never move. The expected 0.6 is 3 x 0.2
    // s of real time.
    world->time.timeScale = 0;
    Key(KeyCode::UpArrow, true);
    Frames(1, 0.2);
    EXPECT_NEAR(input->GetAxis("Vertical"), 0.6f, 1e-5f);
}

TEST_F(InputFixture, StickHasDeadZoneAndUpIsPositive) {
    PlatformEvent e;
    e.type = PlatformEvent::Type::GamepadAxis;
    // This stick axis reports up as negative, so the sign is turned round on the way to
    // "Vertical".
    e.axis = 1;
    e.value = -0.1f; // inside the dead zone
    input->HandleEvent(e);
    Frames(1);
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical"), 0.0f);
    e.value = -1.0f; // stick pushed up
    input->HandleEvent(e);
    Frames(1);
    EXPECT_FLOAT_EQ(input->GetAxis("Vertical"), 1.0f);
    // The range outside the dead zone is stretched back to 0..1. With a dead zone of 0.19, (0.595
    // - 0.19) / 0.81 gives 0.5.
    e.value = -0.595f; // halfway between the dead zone and the edge
    input->HandleEvent(e);
    Frames(1);
    EXPECT_NEAR(input->GetAxis("Vertical"), 0.5f, 1e-3f);
}

TEST_F(InputFixture, ScriptedAxisHoldsAndUnknownAxisLogsOnce) {
    input->SetScriptedAxis("Horizontal", -0.5f);
    Frames(3);
    // Both readings equal the scripted value exactly, so smoothing is not applied to it.
    EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), -0.5f);

    LogCapture log;
    EXPECT_EQ(input->GetAxis("Jump"), 0.0f);
    EXPECT_EQ(input->GetAxis("Jump"), 0.0f);
    // Two reads of the same unknown axis give one error, which keeps a query made every frame from
    // flooding the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Input Axis Jump is not setup."));
}

// ---- keys ----------------------------------------------------------------------------------
TEST_F(InputFixture, KeyDownAndUpLastOneFrameAndAQuickPressIsNotLost) {
    Key(KeyCode::Space, true);
    Frames(1);
    // The press edge shows for one frame, while GetKey stays true until the key is released.
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input->GetKey(KeyCode::Space));
    Frames(1);
    EXPECT_FALSE(input->GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input->GetKey(KeyCode::Space));
    Key(KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(input->GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input->GetKey(KeyCode::Space));

    // Down and up inside one frame's events: down now, up in the next frame.
    Key(KeyCode::E, true);
    // Both events arrive before the next frame. If they were applied together the key would end up
    // released and the press would go unseen, so the release is held over for one frame.
    Key(KeyCode::E, false);
    Frames(1);
    EXPECT_TRUE(input->GetKeyDown(KeyCode::E));
    EXPECT_FALSE(input->GetKeyUp(KeyCode::E));
    Frames(1);
    EXPECT_TRUE(input->GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input->GetKey(KeyCode::E));
}

TEST(KeyNames, ReadBothWays) {
    EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("a"), KeyCode::A);
    EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
    EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
    // Names outside the known set give None instead of a nearby key, so callers can detect a bad
    // name.
    EXPECT_EQ(KeyCodeFromName("f13"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName("banana"), KeyCode::None);
    // The name handed back is lower case, and digit keys are named by the digit alone.
    EXPECT_STREQ(KeyCodeName(KeyCode::Escape), "escape");
    EXPECT_STREQ(KeyCodeName(KeyCode::Alpha7), "7");
}

// ---- mouse and touches ---------------------------------------------------------------------
TEST_F(InputFixture, WindowPixelsBecomeScreenPixelsWithTheOriginAtTheBottom) {
    input->SetWindowSize(270, 480); // a window at half the pixel size (a scaled display)
    // The scale is 540 / 270 = 2, so (27, 48) becomes (54, 96) from the top, which is y = 960 - 96
    // = 864 from the bottom.
    Mouse(PlatformEvent::Type::MouseMove, 27, 48);
    Frames(1);
    EXPECT_FLOAT_EQ(input->mousePosition().x, 54);
    EXPECT_FLOAT_EQ(input->mousePosition().y, 960 - 96);
    // The inverse mapping must return the window point the move started from.
    Vector2 back = input->ScreenToWindow({54, 864});
    EXPECT_FLOAT_EQ(back.x, 27);
    EXPECT_FLOAT_EQ(back.y, 48);
}

TEST_F(InputFixture, TouchPhasesAndFingerIds) {
    // A quarter of the way down is 240 pixels from the top, hence y = 720. The platform id 9001
    // becomes finger 0.
    Finger(PlatformEvent::Type::TouchDown, 9001, 0.5f, 0.25f);
    Frames(1);
    ASSERT_EQ(input->touchCount(), 1);
    Touch t = input->GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, 270);
    EXPECT_FLOAT_EQ(t.position.y, 720);

    Finger(PlatformEvent::Type::TouchDown, 77, 0.1f, 0.1f);
    Finger(PlatformEvent::Type::TouchMove, 9001, 0.5f, 0.5f);
    Frames(1);
    ASSERT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    // The finger went from a quarter to half way down, so y fell from 720 to 480.
    EXPECT_FLOAT_EQ(input->GetTouch(0).deltaPosition.y, -240);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    EXPECT_EQ(input->GetTouch(1).phase, TouchPhase::Began);

    Finger(PlatformEvent::Type::TouchUp, 9001, 0.5f, 0.5f);
    Frames(1);
    // An ended touch stays in the list for this one frame so the game can see it end, and is gone
    // in the next.
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input->GetTouch(1).phase, TouchPhase::Stationary);
    Frames(1);
    ASSERT_EQ(input->touchCount(), 1);
    Finger(PlatformEvent::Type::TouchDown, 5, 0.2f, 0.2f);
    Frames(1);
    // Finger 1 has moved up to index 0, and the new touch follows at index 1 with the freed id 0.
    // Index and finger id are therefore not interchangeable.
    EXPECT_EQ(input->GetTouch(1).fingerId, 0) << "a freed id is given out again";
}

TEST_F(InputFixture, MouseCountsAsOneTouchOnlyWithoutRealFingers) {
    Mouse(PlatformEvent::Type::MouseDown, 100, 900);
    Frames(1);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_TRUE(input->GetTouch(0).fromMouse);
    // The id -1 keeps the mouse apart from real fingers, whose ids start at 0.
    EXPECT_EQ(input->GetTouch(0).fingerId, -1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.y, 60);

    Mouse(PlatformEvent::Type::MouseMove, 110, 900);
    Frames(1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input->GetTouch(0).deltaPosition.x, 10);

    // The mouse button is still down here, yet only one touch is listed, because a real finger
    // takes the place of the simulated one.
    Finger(PlatformEvent::Type::TouchDown, 1, 0.5f, 0.5f);
    Frames(1);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_FALSE(input->GetTouch(0).fromMouse) << "a real finger replaces the mouse";

    Finger(PlatformEvent::Type::TouchUp, 1, 0.5f, 0.5f);
    Mouse(PlatformEvent::Type::MouseUp, 110, 900);
    // Two frames are needed: a finished touch is still listed as Ended in the first one.
    Frames(2);
    EXPECT_EQ(input->touchCount(), 0);
    EXPECT_FALSE(input->GetMouseButton(0));
}

// ---- scripts -------------------------------------------------------------------------------
struct ScriptFixture : InputFixture {
    InputScriptPlayer* Load(const std::string& json) {
        auto s = InputScript::Parse(json, "test.json");
        // Null means that the text did not parse, so tests assert on the result before stepping
        // frames.
        if (!s) return nullptr;
        auto p = std::make_unique<InputScriptPlayer>(std::move(*s));
        // Taken before the move, because the input module owns the player afterwards. The pointer
        // stays usable only while that player remains the source.
        InputScriptPlayer* raw = p.get();
        input->SetSource(std::move(p));
        return raw;
    }
};

TEST_F(ScriptFixture, ActionsRunAtTheirTimeOrFrame) {
    LogCapture log;
    // An action with a time or frame waits for it, and one without either follows directly after
    // the action before it. The log line therefore appears in the same frame as the key press.
    ASSERT_TRUE(Load(R"([
        {"t": 0.25, "action": "axis", "name": "Vertical", "value": 1},
        {"frame": 6, "action": "key", "key": "space", "state": "press"},
        {"action": "log", "text": "after the key"},
        {"t": 1.0, "action": "axis", "name": "Vertical", "value": 0}
    ])"));
    // Frame 1 is the script's frame 0 at time 0; each later frame adds 0.1 s.
    Frames(1, 0.1);
    Frames(2, 0.1); // t = 0.2
    EXPECT_EQ(input->GetAxis("Vertical"), 0.0f);
    Frames(1, 0.1); // t = 0.3
    // The action is due at 0.25 s, between two frames, so it runs in the first frame at or after
    // that time. The axis reads 1 at once, without smoothing.
    EXPECT_EQ(input->GetAxis("Vertical"), 1.0f);
    Frames(2, 0.1); // script frame 5
    EXPECT_FALSE(input->GetKey(KeyCode::Space));
    EXPECT_FALSE(log.Contains("after the key"));
    Frames(1, 0.1); // script frame 6
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[input script] after the key"));
    Frames(1, 0.1);
    EXPECT_TRUE(input->GetKeyUp(KeyCode::Space)) << "a press lets go in the next frame";
    // Eleven frames have run by now, so the script is at its frame 10 and at 10 x 0.1 s = 1.0.
    Frames(3, 0.1); // t = 1.0
    EXPECT_EQ(input->GetAxis("Vertical"), 0.0f);
}

TEST_F(ScriptFixture, DragMovesTheMouseOverItsDurationAndScreenshotAndQuitRun) {
    // The end point is given as fractions of the screen: 0.5 x 540 = 270 and 0.5 x 960 = 480.
    InputScriptPlayer* p = Load(R"({"actions": [
        {"t": 0, "action": "drag", "from": {"x": 100, "y": 100}, "to": {"nx": 0.5, "ny": 0.5}, "duration": 0.4},
        {"action": "screenshot", "path": "shot.png"},
        {"action": "quit"}
    ]})");
    ASSERT_TRUE(p);
    std::vector<std::string> shots;
    p->onScreenshot.Add([&](std::string path) { shots.push_back(path); });
    Frames(1, 0.1);
    // The drag presses the button at its start point in its first frame, before any movement.
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input->mousePosition().x, 100);
    Frames(2, 0.1); // t = 0.2: halfway
    // Half of the 0.4 s has passed, so x = 100 + 170 / 2 = 185 and y = 100 + 380 / 2 = 290.
    EXPECT_NEAR(input->mousePosition().x, 185, 1e-3);
    EXPECT_NEAR(input->mousePosition().y, 290, 1e-3);
    EXPECT_TRUE(shots.empty()) << "later actions wait for the drag";
    Frames(2, 0.1); // t = 0.4: the end
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(input->mousePosition().x, 270);
    // The screenshot and quit actions carry no time of their own, so both run in the very frame in
    // which the drag ends.
    EXPECT_EQ(shots, std::vector<std::string>{"shot.png"});
    EXPECT_TRUE(world->QuitRequested());
    EXPECT_TRUE(p->finished());
}

TEST_F(ScriptFixture, BadScriptsFailWithOneLineSayingWhere) {
    // The expected text is only a part of the logged message: a file and line, the number and name
    // of an action, or the member at fault.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[\n  {\"t\": 1, \"action\": \"axis\", \"name\": \"Horizontal\" \"value\": 1}\n]", "test.json:2:"},
        {"[\n {\"t\": 0, \"action\": \"log\", \"text\": \"x\"},\n {\"t\": 1, \"action\": \"jump\"}\n]",
         "test.json:3: action 2 (jump): unknown action \"jump\""},
        {"[{\"action\": \"key\", \"key\": \"hyperspace\"}]", "unknown key \"hyperspace\""},
        {"[{\"action\": \"axis\", \"value\": 1}]", "action 1 (axis): missing \"name\""},
        {"[{\"action\": \"pointerDown\", \"x\": 1}]", "missing \"y\""},
        {"[{\"t\": -1, \"action\": \"quit\"}]", "\"t\" must not be negative"},
        {"{\"steps\": []}", "an input script is an array of actions"},
        {"[{\"action\": \"key\", \"key\": \"a\", \"stat\": \"down\"}]", "action 1 (key): unknown member \"stat\""},
        // Found by fuzzing: the parser threw past its caller on a number beyond a double.
        {"[{\"t\": 1.5e44073709551, \"action\": \"quit\"}]", "test.json: invalid JSON: a number too large to read"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(InputScript::Parse(c.text, "test.json")) << c.text;
        // Exactly one error is wanted for each text, so a failed parse must stop at the first
        // problem and not report follow-up errors.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << c.text << " → " << (log.Entries().empty() ? "" : log.Entries()[0].message);
    }
}

TEST_F(ScriptFixture, UnreadableFileFailsAndTheModuleKeepsNoSource) {
    LogCapture log;
    EXPECT_EQ(input->LoadScript("/nonexistent/script.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/script.json: can't read input script"));
    // The failed load returned null and left no half-made player behind as the source.
    EXPECT_EQ(input->Source(), nullptr);

    std::string path = ::testing::TempDir() + "input_script_ok.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScript reads it.
    std::ofstream(path) << R"([{"t": 0, "action": "key", "key": "a", "state": "down"}])";
    ASSERT_NE(input->LoadScript(path), nullptr);
    Frames(1);
    // The state "down" holds the key, unlike "press", which lets go in the following frame.
    EXPECT_TRUE(input->GetKey(KeyCode::A));
    std::remove(path.c_str());
}

} // namespace
