/*
 * Turns a JSON timeline into a list of actions and later plays that list into Input as platform
 * events. LoadFile passes the file's text to Parse, which rejects bad JSON and then has a Parser
 * check and fill one ScriptAction per array element; the first bad element refuses the whole
 * script. InputScriptPlayer walks the list by index: each Step refreshes the script's clock, moves
 * a running drag along, then runs the actions that have come due. A drag holds back the actions
 * behind it until its release has been sent.
 */
#include "platform/input/InputScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFile.h"
#include "platform/input/KeyNames.h"

#include <nlohmann/json.hpp>


namespace Engine {

using Json = nlohmann::json;

// ---- parsing -------------------------------------------------------------------------------
namespace {

void LineColumn(const std::string& text, size_t byte, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Lines of the objects in the action list (the first array of the document), so messages
// can point at an action.
std::vector<int> ActionLines(const std::string& text) {
    std::vector<int> lines;
    std::vector<char> stack;
    // listDepth is the depth inside the first array, -1 until that array opens: 1 for a bare
    // array, 2 for one inside {"actions": [...]}.
    int line = 1, listDepth = -1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        // Brackets inside strings must not count, or a log text such as "[{" would shift the
        // depth. An escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[') {
            stack.push_back(c);
            if (listDepth < 0) listDepth = static_cast<int>(stack.size());
        } else if (c == '{') {
            // Only an object opened directly in the list is an action; the "from" and "to" objects
            // of a drag sit deeper and are passed over.
            if (listDepth > 0 && static_cast<int>(stack.size()) == listDepth) lines.push_back(line);
            stack.push_back(c);
        } else if ((c == ']' || c == '}') && !stack.empty()) {
            stack.pop_back();
        }
    }
    return lines;
}

// Checks one action at a time and fills the ScriptAction it points to. The helpers log through
// Fail and return false, so a caller can return at once and a bad action gives a single message.
struct Parser {
    std::string source;
    ScriptAction* action = nullptr;
    std::string kindName;

    // Needs action to be set. Gives for example "a.json:4: action 2 (tap)"; the line is left out
    // when it is 0, the kind while it is still unknown.
    std::string Where() const {
        std::string w = source;
        if (action->line > 0) w += ":" + std::to_string(action->line);
        return w + ": action " + std::to_string(action->index) + (kindName.empty() ? "" : " (" + kindName + ")");
    }
    bool Fail(const std::string& what) const {
        Log::Error(Where() + ": " + what);
        return false;
    }
    // An absent key is an error only when required; otherwise the result is true and out keeps the
    // value the caller gave it.
    bool Number(const Json& j, const char* key, double& out, bool required) const {
        auto it = j.find(key);
        if (it == j.end()) return !required || Fail(std::string("missing \"") + key + "\"");
        if (!it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
        out = it->get<double>();
        return true;
    }
    bool String(const Json& j, const char* key, std::string& out) const {
        auto it = j.find(key);
        if (it == j.end()) return Fail(std::string("missing \"") + key + "\"");
        if (!it->is_string()) return Fail(std::string("\"") + key + "\" must be a string");
        out = it->get<std::string>();
        return true;
    }
    // A point given inline ({"x", "y"} / {"nx", "ny"} on `j`); false with a message when absent.
    bool Point(const Json& j, ScriptPoint& p, const char* what) const {
        bool px = j.contains("x") || j.contains("y"), pn = j.contains("nx") || j.contains("ny");
        // Equal flags mean that neither form was given or that the two were mixed, such as "x"
        // with "ny". A lone "x" passes here and fails below on the missing "y".
        if (px == pn) return Fail(std::string(what) + " needs either \"x\"/\"y\" or \"nx\"/\"ny\"");
        double x = 0, y = 0;
        if (!Number(j, pn ? "nx" : "x", x, true) || !Number(j, pn ? "ny" : "y", y, true)) return false;
        p.value = {static_cast<float>(x), static_cast<float>(y)};
        p.normalised = pn;
        return true;
    }
    bool NestedPoint(const Json& j, const char* key, ScriptPoint& p) const {
        auto it = j.find(key);
        if (it == j.end()) return Fail(std::string("missing \"") + key + "\"");
        if (!it->is_object()) return Fail(std::string("\"") + key + "\" must be an object with x/y or nx/ny");
        return Point(*it, p, key);
    }

    bool Action(const Json& j, ScriptAction& a) {
        // Must come first, since Fail reads the index and line through this pointer.
        action = &a;
        if (!j.is_object()) return Fail("must be an object");
        auto kind = j.find("action");
        if (kind == j.end() || !kind->is_string()) return Fail("missing \"action\"");
        kindName = kind->get<std::string>();

        // With neither member, when keeps its default Asap.
        bool hasT = j.contains("t"), hasFrame = j.contains("frame");
        if (hasT && hasFrame) return Fail("give either \"t\" or \"frame\", not both");
        if (hasT) {
            if (!Number(j, "t", a.time, true)) return false;
            if (a.time < 0) return Fail("\"t\" must not be negative");
            a.when = ScriptAction::When::Time;
        } else if (hasFrame) {
            double f = 0;
            if (!Number(j, "frame", f, true)) return false;
            if (f < 0) return Fail("\"frame\" must not be negative");
            // The fraction is dropped: 2.7 becomes frame 2.
            a.frame = static_cast<int>(f);
            a.when = ScriptAction::When::Frame;
        }
        if (j.contains("finger")) {
            double f = 0;
            if (!Number(j, "finger", f, true)) return false;
            // The range is tested before the cast, so 9.5 is refused while 3.7 becomes finger 3.
            if (f < 0 || f > 9) return Fail("\"finger\" must be 0..9");
            a.finger = static_cast<int>(f);
        }

        using K = ScriptAction::Kind;
        const std::string& k = kindName;
        if (k == "axis") {
            a.kind = K::Axis;
            double v = 0;
            if (!String(j, "name", a.name) || !Number(j, "value", v, true)) return false;
            a.value = static_cast<float>(v);
        } else if (k == "key") {
            a.kind = K::Key;
            // The default stands when "state" is absent.
            std::string key, state = "press";
            if (!String(j, "key", key)) return false;
            a.key = KeyCodeFromName(key);
            if (a.key == KeyCode::None) return Fail("unknown key \"" + key + "\"");
            if (j.contains("state") && !String(j, "state", state)) return false;
            if (state == "down")
                a.keyState = ScriptAction::KeyState::Down;
            else if (state == "up")
                a.keyState = ScriptAction::KeyState::Up;
            else if (state == "press")
                a.keyState = ScriptAction::KeyState::Press;
            else
                return Fail("\"state\" must be down, up or press, not \"" + state + "\"");
        } else if (k == "pointerDown" || k == "pointerMove" || k == "pointerUp") {
            a.kind = k == "pointerDown" ? K::PointerDown : k == "pointerMove" ? K::PointerMove : K::PointerUp;
            if (!Point(j, a.from, "the pointer")) return false;
            a.hasPoint = true;
        } else if (k == "drag") {
            a.kind = K::Drag;
            double d = 0;
            if (!NestedPoint(j, "from", a.from) || !NestedPoint(j, "to", a.to) || !Number(j, "duration", d, true))
                return false;
            if (d < 0) return Fail("\"duration\" must not be negative");
            a.duration = static_cast<float>(d);
            a.hasPoint = true;
        } else if (k == "tap") {
            a.kind = K::Tap;
            // The path wins when a point is given too. It is only stored here and looked up when
            // the tap runs, so the object need not exist at load time. hasPoint stays false, which
            // is how Run tells the two forms apart.
            if (j.contains("path")) {
                if (!String(j, "path", a.name)) return false;
                if (a.name.empty()) return Fail("\"path\" is empty");
            } else {
                if (!Point(j, a.from, "a tap without \"path\"")) return false;
                a.hasPoint = true;
            }
        } else if (k == "screenshot") {
            a.kind = K::Screenshot;
            if (!String(j, "path", a.name)) return false;
        } else if (k == "log") {
            a.kind = K::Log;
            if (!String(j, "text", a.name)) return false;
        } else if (k == "quit") {
            a.kind = K::Quit;
        } else {
            return Fail("unknown action \"" + k + "\"");
        }
        return KnownMembers(j, k);
    }

    // A misspelt member would silently fall back to a default: name it instead.
    bool KnownMembers(const Json& j, const std::string& k) const {
        // A new action kind needs a row here as well as a branch in Action and a case in Run: a
        // kind without a row would pass with its members unchecked.
        static const struct {
            const char* action;
            std::vector<const char*> members;
        } table[] = {
            {"axis", {"name", "value"}},
            {"key", {"key", "state"}},
            {"pointerDown", {"x", "y", "nx", "ny"}},
            {"pointerMove", {"x", "y", "nx", "ny"}},
            {"pointerUp", {"x", "y", "nx", "ny"}},
            {"drag", {"from", "to", "duration"}},
            {"tap", {"path", "x", "y", "nx", "ny"}},
            {"screenshot", {"path"}},
            {"log", {"text"}},
            {"quit", {}},
        };
        for (const auto& entry : table) {
            if (k != entry.action) continue;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& m = it.key();
                // Action accepts these for any kind, so the rows leave them out.
                if (m == "action" || m == "t" || m == "frame" || m == "finger") continue;
                bool ok = false;
                for (const char* allowed : entry.members)
                    ok = ok || m == allowed;
                if (!ok) return Fail("unknown member \"" + m + "\"");
            }
        }
        return true;
    }
};

} // namespace

// Any status but Read ends here; otherwise the path also serves as the source name in Parse's
// messages.
std::optional<InputScript> InputScript::LoadFile(const std::string& path) {
    std::string text, error;
    if (ReadTextFile(path, text, &error) != TextFileStatus::Read) {
        Log::Error(path + ": can't read input script: " + error);
        return std::nullopt;
    }
    return Parse(text, path);
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& sourceName) {
    Json doc;
    // Runs on the raw text before the parser sees it; the result is a byte offset, or npos when
    // the depth is within the limit.
    if (std::size_t at = FindTooDeepNesting(text); at != std::string::npos) {
        int line = 0, column = 0;
        LineColumn(text, at, line, column);
        Log::Error(sourceName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                   ": invalid JSON: arrays and objects nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
        return std::nullopt;
    }
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        int line = 0, column = 0;
        LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        if (size_t p = what.find("parse error"); p != std::string::npos) {
            if (size_t colon = what.find(": ", p); colon != std::string::npos) what = what.substr(colon + 2);
        }
        Log::Error(sourceName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": invalid JSON: " + what);
        return std::nullopt;
    } catch (const Json::exception&) {
        // parse_error derives from exception and so has to be caught first; a number such as 1e999
        // ends up here.
        Log::Error(sourceName + ": invalid JSON: a number too large to read");
        return std::nullopt;
    }
    // Points into doc, so the actions are read in place without a copy.
    const Json* list = &doc;
    if (doc.is_object()) {
        auto it = doc.find("actions");
        if (it == doc.end() || !it->is_array()) {
            Log::Error(sourceName + ": an input script is an array of actions or an object with \"actions\"");
            return std::nullopt;
        }
        list = &*it;
    } else if (!doc.is_array()) {
        Log::Error(sourceName + ": an input script is an array of actions or an object with \"actions\"");
        return std::nullopt;
    }

    // Taken only after a successful parse, because the scan relies on balanced quotes and
    // brackets.
    std::vector<int> lines = ActionLines(text);
    InputScript script;
    script.file = sourceName;
    Parser parser;
    parser.source = sourceName;
    int index = 0;
    for (const Json& j : *list) {
        ScriptAction a;
        a.index = ++index;
        a.line = index - 1 < static_cast<int>(lines.size()) ? lines[index - 1] : 0;
        // Without this, an action that fails before its kind is read would be reported under the
        // previous action's kind.
        parser.kindName.clear();
        if (!parser.Action(j, a)) return std::nullopt;
        script.actions.push_back(std::move(a));
    }
    return script;
}

// ---- playing -------------------------------------------------------------------------------
InputScriptPlayer::InputScriptPlayer(InputScript s) : script(std::move(s)) {}

std::string InputScriptPlayer::Where(const ScriptAction& a) const {
    std::string w = script.file;
    if (a.line > 0) w += ":" + std::to_string(a.line);
    return w + ": action " + std::to_string(a.index);
}

bool InputScriptPlayer::Due(const ScriptAction& a) const {
    switch (a.when) {
    case ScriptAction::When::Time:
        // With "t" at 1 and the clock at 0.999995 the sum is 1.000005, so the action runs now and
        // not a step later.
        return now + 1e-5 >= a.time; // frame times add up in floats
    case ScriptAction::When::Frame:
        // Not a test for equality: a frame that went by while a drag held the list back still
        // counts as reached.
        return frame >= a.frame;
    default:
        return true;
    }
}

Vector2 InputScriptPlayer::Resolve(const ScriptPoint& p, const Input& input) const {
    // Pixel points pass unchanged; normalised ones scale with the screen size at the time of the
    // call, so nx 0.5 on a width of 540 gives 270.
    if (!p.normalised) return p.value;
    return {p.value.x * input.screenWidth(), p.value.y * input.screenHeight()};
}

void SendPointer(Input& input, PlatformEvent::Type mouseType, const Vector2& screen, int finger) {
    using T = PlatformEvent::Type;
    PlatformEvent e;
    if (finger < 0) {
        Vector2 w = input.ScreenToWindow(screen);
        if (mouseType != T::MouseMove) {
            // The pointer gets there first, so hover and press see the same point.
            PlatformEvent move;
            move.type = T::MouseMove;
            move.x = w.x;
            move.y = w.y;
            input.HandleEvent(move);
        }
        e.type = mouseType;
        e.x = w.x;
        e.y = w.y;
        e.button = 0;
    } else {
        // Callers name the mouse type for both devices; here it is mapped to its touch
        // counterpart, with anything but down or up becoming a move.
        e.type = mouseType == T::MouseDown ? T::TouchDown : mouseType == T::MouseUp ? T::TouchUp : T::TouchMove;
        // At least 1, so that a screen of size zero does not divide by zero below.
        float sw = static_cast<float>(std::max(1, input.screenWidth()));
        float sh = static_cast<float>(std::max(1, input.screenHeight()));
        e.x = screen.x / sw;
        // Touch events measure y from the top: 240 pixels up on a height of 960 gives 0.75.
        e.y = 1.0f - screen.y / sh;
        e.finger = 1000 + finger; // apart from the ids of real fingers
    }
    input.HandleEvent(e);
}

void InputScriptPlayer::Pointer(Input& input, PlatformEvent::Type mouseType, const Vector2& screen, int finger) {
    SendPointer(input, mouseType, screen, finger);
}

void InputScriptPlayer::ContinueDrag(Input& input) {
    if (!dragging) return;
    double elapsed = now - dragStart;
    using T = PlatformEvent::Type;
    // The same margin as in Due; a duration of zero ends at once and never reaches the division
    // below.
    if (dragDuration <= 0 || elapsed + 1e-5 >= dragDuration) {
        // The last step usually fell short of the target, and a touch release sends no move of its
        // own, so the exact end point is sent first.
        Pointer(input, T::MouseMove, dragTo, dragFinger);
        Pointer(input, T::MouseUp, dragTo, dragFinger);
        dragging = false;
        return;
    }
    // Below 1 here, as the end was handled above. With 0.125 s of a 0.5 s drag gone, k is 0.25,
    // and a drag from x 100 to 300 stands at 150.
    float k = static_cast<float>(elapsed / dragDuration);
    Pointer(input, T::MouseMove, dragFrom + (dragTo - dragFrom) * k, dragFinger);
}

void InputScriptPlayer::Step(Input& input, World& world) {
    // The first Step sets the zero point, so the script's times do not depend on how long the
    // world has been running.
    if (!started) {
        started = true;
        startTime = world.time.unscaledTime;
        startFrame = world.time.frameCount;
    }
    // Both clocks must be fresh before ContinueDrag and Due read them. The drag goes first, so
    // actions waiting behind it can run in the very step that ends it.
    now = world.time.unscaledTime - startTime;
    frame = world.time.frameCount - startFrame;
    ContinueDrag(input);
    // A drag occupies the pointer: later actions wait until it has ended.
    while (!dragging && next < script.actions.size() && Due(script.actions[next])) {
        const ScriptAction& a = script.actions[next++];
        Run(a, input, world);
    }
}

// Splits at the first slash: "UIRoot/PauseDialog/ResumeButton" looks for the root "UIRoot" and
// then its descendant "PauseDialog/ResumeButton". Without a slash the whole path is the root's
// name.
GameObject* FindByPath(World& world, const std::string& path) {
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    GameObject* found = nullptr;
    world.ForEachRoot([&](GameObject& root) {
        // Returning true goes on to the next root. A root of the right name that lacks the child
        // does not end the search either, so a later root of the same name is tried.
        if (root.GetName() != rootName) return true;
        if (slash == std::string::npos) {
            found = &root;
        } else if (Transform* t = root.transform->Find(std::string_view(path).substr(slash + 1))) {
            found = t->gameObject();
        }
        return found == nullptr;
    });
    return found;
}

void InputScriptPlayer::Run(const ScriptAction& a, Input& input, World& world) {
    using K = ScriptAction::Kind;
    using T = PlatformEvent::Type;
    switch (a.kind) {
    case K::Axis:
        input.SetScriptedAxis(a.name, a.value);
        break;
    case K::Key: {
        PlatformEvent e;
        e.key = a.key;
        // Press passes both this test and the next one, so it sends a down and an up; Down and Up
        // send one event each.
        if (a.keyState != ScriptAction::KeyState::Up) {
            e.type = T::KeyDown;
            input.HandleEvent(e);
        }
        if (a.keyState != ScriptAction::KeyState::Down) {
            e.type = T::KeyUp;
            input.HandleEvent(e); // a press's up lands in the next frame (see Input)
        }
        break;
    }
    case K::PointerDown:
        Pointer(input, T::MouseDown, Resolve(a.from, input), a.finger);
        break;
    case K::PointerMove:
        Pointer(input, T::MouseMove, Resolve(a.from, input), a.finger);
        break;
    case K::PointerUp:
        Pointer(input, T::MouseUp, Resolve(a.from, input), a.finger);
        break;
    case K::Drag:
        // Both ends are resolved once, at the start, so a change of screen size does not bend a
        // drag already under way.
        dragFrom = Resolve(a.from, input);
        dragTo = Resolve(a.to, input);
        dragStart = now;
        dragDuration = a.duration;
        dragFinger = a.finger;
        dragging = true;
        Pointer(input, T::MouseDown, dragFrom, dragFinger);
        // Ends a zero-length drag within this step, so Step's loop can go on to the next action.
        if (dragDuration <= 0) ContinueDrag(input);
        break;
    case K::Tap: {
        Vector2 point{0};
        if (a.hasPoint) {
            point = Resolve(a.from, input);
        } else {
            GameObject* target = FindByPath(world, a.name);
            // Each failure below leaves the switch before any pointer event is sent, so a failed
            // tap presses nothing and the script carries on.
            if (!target) {
                Log::Error(Where(a) + " (tap): no object at path \"" + a.name + "\" at frame " + std::to_string(frame));
                break;
            }
            if (!target->activeInHierarchy()) {
                Log::Error(Where(a) + " (tap): \"" + a.name + "\" is not active at frame " + std::to_string(frame));
                break;
            }
            const IScreenPointLocator* locator = input.screenPointLocator();
            if (!locator || !locator->ScreenPointOf(*target, point)) {
                Log::Error(Where(a) + " (tap): \"" + a.name + "\" has no rectangle on screen at frame " +
                           std::to_string(frame));
                break;
            }
        }
        Pointer(input, T::MouseDown, point, a.finger);
        Pointer(input, T::MouseUp, point, a.finger); // lands in the next frame (see Input)
        break;
    }
    case K::Screenshot:
        onScreenshot.Raise(a.name);
        break;
    case K::Log:
        Log::Info("[input script] " + a.name);
        break;
    case K::Quit:
        // Does not stop the loop in Step: later actions that are already due still run in this
        // step.
        world.Quit();
        break;
    }
}

} // namespace Engine
