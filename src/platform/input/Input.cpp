/*
 * Turns queued platform events into the state that game code polls during a frame. The Input phase
 * clears last frame's edges, lets the source add its events, applies the queue in order, then
 * moves the smoothed axes and rebuilds the touch list. Getters only read the result, so their
 * answers depend on that phase having run first. Held bits last across frames, while down and up
 * bits and deltas live for one.
 */
#include "platform/input/Input.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void InputSettings::Fields(FieldVisitor& f) {
    f("gravity", gravity);
    f("sensitivity", sensitivity);
    f("snap", snap);
    f("deadZone", deadZone);
    f("mouseSensitivity", mouseSensitivity);
}

void RegisterInputTypes() { TypeRegistry::Instance().Register<InputSettings>("Engine::InputSettings"); }

Input::Input(World& w) : world(w) {
    // Starting capacities to spare early reallocations, not limits.
    queue.reserve(64);
    fingers.reserve(10);
    touchView.reserve(11);
}
Input::~Input() = default;

void Input::HandleEvent(const PlatformEvent& event) { queue.push_back(event); }
void Input::ApplySettings(const InputSettings& s) {
    // Values are copied one by one, so later changes to the caller's asset have no effect until it
    // is applied again.
    settings.gravity = s.gravity;
    settings.sensitivity = s.sensitivity;
    settings.snap = s.snap;
    settings.deadZone = s.deadZone;
    settings.mouseSensitivity = s.mouseSensitivity;
}
// Replacing the source destroys the old one, and with it any raw pointer handed out by Source() or
// LoadScript.
void Input::SetSource(std::unique_ptr<IInputSource> s) { source = std::move(s); }

InputScriptPlayer* Input::LoadScript(const std::string& path) {
    auto script = InputScript::LoadFile(path);
    // A failed load leaves the current source in place.
    if (!script) return nullptr;
    auto player = std::make_unique<InputScriptPlayer>(std::move(*script));
    // The source member owns the player; the returned pointer is only borrowed.
    InputScriptPlayer* raw = player.get();
    SetSource(std::move(player));
    return raw;
}

bool Input::Test(const KeyBits& bits, KeyCode key) {
    int k = static_cast<int>(key);
    // Key 0 and codes beyond the bitset read as not pressed.
    return k > 0 && k < static_cast<int>(bits.size()) && bits[k];
}

// ---- frame ---------------------------------------------------------------------------------
void Input::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    BeginFrame();
    // Stepped before the queue is read, so events the source adds now count in this same frame.
    if (source) source->Step(*this, world);
    size_t applied = 0;
    // Stops at the first event that has to wait and keeps everything behind it, so order holds
    // across devices. Down, up, down of one key in a single batch takes three frames: down, then
    // up, then down.
    while (applied < queue.size() && Apply(queue[applied]))
        ++applied;
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(applied));
    UpdateAxes(world.time.unscaledDeltaTime);
    RebuildTouchView();
}

void Input::BeginFrame() {
    keysDown.reset();
    keysUp.reset();
    mouseDown.reset();
    mouseUp.reset();
    mouseDelta = {0, 0};
    scrollDelta = {0, 0};
    // Ended fingers stay listed for the frame that reports them and leave here, which also frees
    // their fingerId.
    std::erase_if(fingers, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers) {
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = {0, 0};
    }
}

// An event answered with false is applied again next frame, so it must not have changed any state
// before that return. Invalid or unknown events return true and are dropped; otherwise they would
// block the queue for good.
bool Input::Apply(const PlatformEvent& e) {
    using T = PlatformEvent::Type;
    int key = static_cast<int>(e.key);
    bool keyValid = key > 0 && key < static_cast<int>(keysHeld.size());
    switch (e.type) {
    case T::KeyDown:
        if (!keyValid || e.repeat) return true;
        // Released earlier this frame: the new press waits so that both edges are seen.
        if (keysUp[key]) return false;
        if (!keysHeld[key]) keysDown[key] = true;
        keysHeld[key] = true;
        return true;
    case T::KeyUp:
        if (!keyValid) return true;
        if (keysDown[key]) return false;
        if (keysHeld[key]) keysUp[key] = true;
        keysHeld[key] = false;
        return true;
    case T::FocusLost:
        // A key released while another window has the focus may never send its up, so every held
        // key is let go here. The |= keeps ups already recorded this frame.
        keysUp |= keysHeld;
        keysHeld.reset();
        return true;
    case T::WindowResized:
        SetWindowSize(static_cast<int>(e.x), static_cast<int>(e.y));
        return true;
    case T::MouseMove: {
        Vector2 p = WindowToScreen(e.x, e.y);
        // Several moves in one frame add up in the delta, while the position keeps the last one.
        mouseDelta += p - mousePos;
        mousePos = p;
        mouseSeen = true;
        return true;
    }
    case T::MouseDown:
    case T::MouseUp: {
        if (!ValidButton(e.button)) return true;
        bool down = e.type == T::MouseDown;
        // Tested before the position changes, so the movement of a waiting event is counted in the
        // frame that applies it.
        if (down ? mouseUp[e.button] : mouseDown[e.button]) return false;
        Vector2 p = WindowToScreen(e.x, e.y);
        mouseDelta += p - mousePos;
        mousePos = p;
        mouseSeen = true;
        // Edges are set only when the held state changes, so a duplicate down or up reports
        // nothing.
        if (down && !mouseHeld[e.button]) mouseDown[e.button] = true;
        if (!down && mouseHeld[e.button]) mouseUp[e.button] = true;
        mouseHeld[e.button] = down;
        return true;
    }
    case T::MouseWheel:
        scrollDelta.y += e.y;
        return true;
    case T::TouchDown: {
        // Touch events carry fractions of the window with y downwards: y 0.25 on a screen 1000
        // high becomes 750.
        Vector2 p{e.x * world.screen.width, (1.0f - e.y) * world.screen.height};
        for (Finger& f : fingers)
            if (f.native == e.finger) {
                // The same finger ended this frame; its new touch waits until BeginFrame has
                // removed the old record.
                if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) return false;
                return true; // already down
            }
        Finger f;
        f.native = e.finger;
        f.touch.fingerId = FreeFingerId();
        f.touch.position = p;
        f.touch.phase = TouchPhase::Began;
        fingers.push_back(f);
        return true;
    }
    case T::TouchMove:
    case T::TouchUp: {
        Vector2 p{e.x * world.screen.width, (1.0f - e.y) * world.screen.height};
        for (Finger& f : fingers) {
            if (f.native != e.finger || f.touch.phase == TouchPhase::Ended) continue;
            // A tap within one batch shows Began for this frame and Ended in the next.
            if (e.type == T::TouchUp && f.touch.phase == TouchPhase::Began) return false;
            f.touch.deltaPosition += p - f.touch.position;
            f.touch.position = p;
            // A finger that moves in its first frame stays Began, so readers don't miss the start.
            if (e.type == T::TouchUp)
                f.touch.phase = TouchPhase::Ended;
            else if (f.touch.phase != TouchPhase::Began)
                f.touch.phase = TouchPhase::Moved;
            return true;
        }
        // Moves and ups of a finger that isn't listed are dropped.
        return true;
    }
    case T::GamepadAxis:
        if (e.axis >= 0 && e.axis < GAMEPAD_AXES) padAxes[e.axis] = std::clamp(e.value, -1.0f, 1.0f);
        return true;
    case T::GamepadButtonDown:
    case T::GamepadButtonUp:
        if (e.button >= 0 && e.button < GAMEPAD_BUTTONS) padButtons[e.button] = e.type == T::GamepadButtonDown;
        return true;
    case T::GamepadAdded:
        ++gamepads;
        return true;
    case T::GamepadRemoved:
        gamepads = std::max(0, gamepads - 1);
        // All gamepads share one set of axes and buttons, so it is cleared only when the last one
        // leaves.
        if (gamepads == 0) {
            std::fill(std::begin(padAxes), std::end(padAxes), 0.0f);
            padButtons.reset();
        }
        return true;
    default:
        return true;
    }
}

// Tries ids from 0 up: with 0 and 2 in use it returns 1. It ends because the finger list is
// finite.
int Input::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Finger& f : fingers)
            used = used || f.touch.fingerId == id;
        if (!used) return id;
    }
}

void Input::RebuildTouchView() {
    touchView.clear();
    for (const Finger& f : fingers)
        touchView.push_back(f.touch);
    if (fingers.empty() && (mouseHeld[0] || mouseUp[0])) {
        Touch t;
        t.fingerId = -1;
        t.fromMouse = true;
        t.position = mousePos;
        t.deltaPosition = mouseDown[0] ? Vector2{0, 0} : mousePos - mouseTouchLast;
        if (mouseDown[0])
            t.phase = TouchPhase::Began;
        else if (mouseUp[0])
            t.phase = TouchPhase::Ended;
        else
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        touchView.push_back(t);
    }
    // Updated every frame, pressed or not, so the next delta covers one frame of movement only.
    mouseTouchLast = mousePos;
}

// The reference points into a list rebuilt each frame; copy the Touch to keep it longer.
const Touch& Input::GetTouch(int index) const {
    static const Touch none{};
    return index >= 0 && index < touchCount() ? touchView[index] : none;
}
const Touch& Input::GetFinger(int index) const {
    static const Touch none{};
    return index >= 0 && index < fingerCount() ? fingers[index].touch : none;
}

// ---- axes ----------------------------------------------------------------------------------
float Input::KeyboardRaw(bool h) const {
    bool plus =
        h ? (GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D)) : (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W));
    bool minus =
        h ? (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)) : (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S));
    // Opposite keys held together cancel to 0.
    return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

void Input::UpdateAxes(float dt) {
    float* values[2] = {&horizontal, &vertical};
    for (int i = 0; i < 2; ++i) {
        float raw = KeyboardRaw(i == 0);
        float& v = *values[i];
        // With snap, an axis at 0.6 whose opposite key is pressed restarts from 0 in this frame
        // instead of first sinking back through 0.6.
        if (settings.snap && raw != 0 && v != 0 && (raw > 0) != (v > 0)) v = 0;
        // At sensitivity 3 and a frame of 0.1 s, a held key takes the axis from 0 to 0.3, 0.6, 0.9
        // and then 1, as MoveTowards doesn't overshoot.
        float rate = raw != 0 ? settings.sensitivity : settings.gravity;
        v = Mathf::MoveTowards(v, raw, rate * dt);
    }
}

void Input::ResetInputAxes() {
    horizontal = vertical = 0;
    // Held keys are forgotten too, or the next UpdateAxes would pull the axes back. Since repeats
    // are ignored, a key still down counts again only after a fresh press.
    keysHeld.reset();
}

float Input::Stick(int axis) const {
    float v = padAxes[axis];
    if (axis == 1) v = -v; // SDL's y grows downwards; "Vertical" is up-positive
    // The upper clamp of 0.99 keeps the divisor below above zero.
    float a = std::fabs(v), dz = std::clamp(settings.deadZone, 0.0f, 0.99f);
    if (a <= dz) return 0;
    // Rescaled so the value starts from 0 at the edge of the dead zone: with 0.19, a reading of
    // 0.595 gives 0.405 / 0.81 = 0.5.
    return std::copysign((a - dz) / (1.0f - dz), v);
}

const Input::ScriptedAxis* Input::FindScripted(std::string_view name) const {
    for (const ScriptedAxis& a : scriptedAxes)
        if (a.name == name) return &a;
    return nullptr;
}

void Input::SetScriptedAxis(std::string_view name, float value) {
    for (ScriptedAxis& a : scriptedAxes)
        if (a.name == name) {
            a.value = std::clamp(value, -1.0f, 1.0f);
            return;
        }
    // A new name also becomes known to AxisKnown, so GetAxis accepts it from now on.
    scriptedAxes.push_back({std::string(name), std::clamp(value, -1.0f, 1.0f)});
}

bool Input::AxisKnown(std::string_view n) const {
    return n == "Horizontal" || n == "Vertical" || n == "Mouse X" || n == "Mouse Y" || n == "Mouse ScrollWheel" ||
           FindScripted(n);
}

void Input::ReportUnknownAxis(std::string_view name) const {
    // Each name is logged once, as axes are typically read every frame. The list is mutable
    // because the const getters report through here.
    for (const std::string& s : unknownAxesReported)
        if (s == name) return;
    unknownAxesReported.emplace_back(name);
    Log::Error("Input Axis " + std::string(name) + " is not setup.");
}

namespace {
// Compares magnitudes but keeps the sign: 0.5 and -0.8 give -0.8. On a tie the first argument
// wins.
float Strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
} // namespace

float Input::GetAxis(std::string_view name) const {
    if (!AxisKnown(name)) {
        ReportUnknownAxis(name);
        return 0;
    }
    float v = 0;
    if (name == "Horizontal")
        v = Strongest(horizontal, Stick(0));
    else if (name == "Vertical")
        v = Strongest(vertical, Stick(1));
    else if (name == "Mouse X")
        v = mouseDelta.x * settings.mouseSensitivity;
    else if (name == "Mouse Y")
        v = mouseDelta.y * settings.mouseSensitivity;
    else if (name == "Mouse ScrollWheel")
        v = scrollDelta.y * settings.mouseSensitivity;
    // A scripted value competes with the devices rather than replacing them, so a scripted 0
    // doesn't mute a held key.
    if (const ScriptedAxis* s = FindScripted(name)) v = Strongest(v, s->value);
    return v;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (!AxisKnown(name)) {
        ReportUnknownAxis(name);
        return 0;
    }
    float v = 0;
    if (name == "Horizontal")
        v = Strongest(KeyboardRaw(true), Stick(0));
    else if (name == "Vertical")
        v = Strongest(KeyboardRaw(false), Stick(1));
    else
        return GetAxis(name);
    if (const ScriptedAxis* s = FindScripted(name)) v = Strongest(v, s->value);
    return v;
}

// ---- gamepad -------------------------------------------------------------------------------
float Input::GetGamepadAxis(int axis) const { return axis >= 0 && axis < GAMEPAD_AXES ? padAxes[axis] : 0.0f; }
bool Input::GetGamepadButton(int b) const { return b >= 0 && b < GAMEPAD_BUTTONS && padButtons[b]; }

// ---- coordinates ---------------------------------------------------------------------------
void Input::SetWindowSize(int w, int h) {
    // A size of 0 makes the conversions below use the screen size instead.
    windowWidth = std::max(0, w);
    windowHeight = std::max(0, h);
}

Vector2 Input::WindowToScreen(float x, float y) const {
    float sw = static_cast<float>(world.screen.width), sh = static_cast<float>(world.screen.height);
    float ww = windowWidth > 0 ? static_cast<float>(windowWidth) : sw;
    float wh = windowHeight > 0 ? static_cast<float>(windowHeight) : sh;
    // Scales and flips y: with a 500x250 window and a 1000x500 screen, window point (100, 50)
    // becomes (200, 400).
    return {x * sw / ww, sh - y * sh / wh};
}

Vector2 Input::ScreenToWindow(const Vector2& s) const {
    float sw = static_cast<float>(world.screen.width), sh = static_cast<float>(world.screen.height);
    float ww = windowWidth > 0 ? static_cast<float>(windowWidth) : sw;
    float wh = windowHeight > 0 ? static_cast<float>(windowHeight) : sh;
    // The inverse of WindowToScreen, taking (200, 400) back to (100, 50). It divides by the screen
    // size, which must not be 0.
    return {s.x * ww / sw, (sh - s.y) * wh / sh};
}

} // namespace Engine
