// Scripted input: a JSON timeline that drives the Input module the way a player would, for
// headless runs, whole-game tests and QA. The same events go through the same queue as a
// window's, so a script behaves identically headless and in a window.
//
// File: an array of actions, or {"actions": [...]}. Actions run in file order; each waits
// until its time: "t" (seconds of real game time since the script started) or "frame"
// (frames since the script started, 0 = its first frame); without either it runs as soon as
// the previous one has. Points are {"x", "y"} in screen pixels (origin bottom-left) or
// {"nx", "ny"} normalised 0..1; pointer actions use the mouse unless "finger" (0..9) is given.
//
//   {"t": 1, "action": "axis", "name": "Horizontal", "value": 1}      held until changed
//   {"t": 2, "action": "key", "key": "space", "state": "press"}       down | up | press
//   {"t": 3, "action": "pointerDown", "x": 270, "y": 480}             also pointerMove, pointerUp
//   {"t": 4, "action": "drag", "from": {"nx": 0.5, "ny": 0.2}, "to": {"nx": 0.8, "ny": 0.2},
//    "duration": 0.5}
//   {"t": 5, "action": "tap", "path": "UIRoot/PauseDialog/ResumeButton"}  centre of its rect
//   {"t": 5, "action": "tap", "x": 100, "y": 200}
//   {"t": 6, "action": "screenshot", "path": "shot.png"}
//   {"t": 6, "action": "log", "text": "paused"}
//   {"t": 7, "action": "quit"}
//
// Errors in the file (unreadable, bad JSON with line:column, unknown actions or keys, missing
// fields) are one log line each and make loading fail. A tap whose path does not resolve at
// its time logs one line and the script goes on.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

// Gives the screen point (pixels, origin bottom-left) at the centre of a UI object; the UI
// event system provides it so that input needs no UI geometry of its own.
class IScreenPointLocator {
public:
    virtual ~IScreenPointLocator() = default;
    virtual bool ScreenPointOf(const GameObject& object, Vector2& screenPoint) const = 0;
};

// One pointer event at a screen point (pixels, origin bottom-left) as a window would send it:
// the mouse (finger < 0; a move first, so hover and press see the same point) or a touch.
void SendPointer(Input& input, PlatformEvent::Type mouseType, const Vector2& screen, int finger);

// The object at "<root>/<child path>" of the world's scenes (the first root of that name); null
// when there is none.
GameObject* FindByPath(World& world, const std::string& path);

struct ScriptPoint {
    Vector2 value{0};
    bool normalised = false;
};

struct ScriptAction {
    enum class Kind { Axis, Key, PointerDown, PointerMove, PointerUp, Drag, Tap, Screenshot, Log, Quit };
    enum class KeyState { Down, Up, Press };
    enum class When { Asap, Time, Frame };

    Kind kind = Kind::Log;
    When when = When::Asap;
    double time = 0;  // seconds, When::Time
    int frame = 0;    // When::Frame
    int index = 0;    // 1-based position in the file, for messages
    int line = 0;     // line of the action in the file, 0 when unknown
    std::string name; // axis name, tap path, screenshot path or log text
    float value = 0;  // axis value
    KeyCode key = KeyCode::None;
    KeyState keyState = KeyState::Press;
    ScriptPoint from, to; // pointer point (from), drag target (to)
    bool hasPoint = false;
    float duration = 0; // drag, seconds
    int finger = -1;    // -1: the mouse
};

struct InputScript {
    std::string file;
    std::vector<ScriptAction> actions;

    // Reads and parses a script file; nothing (after one log line) when it is not valid.
    static std::optional<InputScript> LoadFile(const std::string& path);
    // Parses script text; `sourceName` names it in messages.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& sourceName);
};

class InputScriptPlayer final : public IInputSource {
public:
    explicit InputScriptPlayer(InputScript script);

    void Step(Input& input, World& world) override;
    bool finished() const { return next >= script.actions.size() && !dragging; }
    const InputScript& Script() const { return script; }

    // Raised by "screenshot" actions with the path; the program connects it to the renderer.
    Event<std::string> onScreenshot;

private:
    bool Due(const ScriptAction& a) const;
    void Run(const ScriptAction& a, Input& input, World& world);
    void Pointer(Input& input, PlatformEvent::Type mouseType, const Vector2& screen, int finger);
    Vector2 Resolve(const ScriptPoint& p, const Input& input) const;
    void ContinueDrag(Input& input);
    std::string Where(const ScriptAction& a) const;

    InputScript script;
    size_t next = 0;
    bool started = false;
    double startTime = 0, now = 0;
    int startFrame = 0, frame = 0;

    bool dragging = false;
    Vector2 dragFrom{0}, dragTo{0};
    double dragStart = 0;
    float dragDuration = 0;
    int dragFinger = -1;
};

} // namespace Engine
