// Input: the world's keyboard, mouse, touch and gamepad state, read the way the engine's
// Input class is read (GetAxis, GetKeyDown, touches, mousePosition).
//
// The program hands every PlatformEvent to HandleEvent; events wait in a queue and are applied
// at the start of the next frame (FramePhase::Input), so a whole frame sees one consistent
// state. A button or finger that goes down and up within one frame's events reports the down
// in that frame and the up in the next, so a quick tap is never lost.
//
// Coordinates: screen points are pixels of world.screen with the origin at the bottom-left.
// Window events use window pixels with the origin at the top-left; the window size (from
// WindowResized, or the screen size until one arrives) scales them to screen pixels.
//
// Touches: real fingers get the smallest free fingerId from 0 up. While no real finger is
// down, the left mouse button counts as one touch with fingerId -1 (the id the event system
// gives the mouse pointer), so touch-reading code also works with a mouse.
//
// Sections: settings · touches · sources · the Input module
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/PlatformEvent.h"

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// ---- settings ------------------------------------------------------------------------------
// Smoothing of the keyboard axes and the stick dead zone (the engine's defaults).
class InputSettings : public Asset {
public:
    float gravity = 3.0f;          // units per second an axis falls back to 0 once its keys are up
    float sensitivity = 3.0f;      // units per second an axis moves towards a held key's value
    bool snap = true;              // pressing the opposite key jumps to 0 first
    float deadZone = 0.19f;        // stick values below this read 0; the rest is rescaled to 0..1
    float mouseSensitivity = 0.1f; // "Mouse X"/"Mouse Y" per pixel of mouse movement

    void Fields(FieldVisitor& f) override;
};

// ---- touches -------------------------------------------------------------------------------
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};      // screen pixels, origin bottom-left
    Vector2 deltaPosition{0}; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    bool fromMouse = false; // the mouse standing in for a touch
};

// ---- sources -------------------------------------------------------------------------------
class Input;
class IScreenPointLocator;
class InputScriptPlayer;
// Something that feeds input at the start of each frame before the queue is applied (the
// scripted timeline of headless runs).
class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual void Step(Input& input, World& world) = 0;
};

// ---- the Input module ----------------------------------------------------------------------
class Input final : public WorldModule {
public:
    static constexpr int MOUSE_BUTTONS = 3;
    static constexpr int GAMEPAD_AXES = 6;
    static constexpr int GAMEPAD_BUTTONS = 32;

    explicit Input(World& world);
    ~Input() override;
    static Input& Of(World& world) { return world.Module<Input>(); }

    // Queues a window-system event; it takes effect at the start of the next frame.
    void HandleEvent(const PlatformEvent& event);
    void ApplySettings(const InputSettings& settings);
    const InputSettings& Settings() const { return settings; }

    // A source stepped at the start of every frame (replaces the previous one).
    void SetSource(std::unique_ptr<IInputSource> source);
    IInputSource* Source() const { return source.get(); }
    // Loads a JSON input timeline (see InputScript.h) and makes it the source; null (after
    // log lines) when the file can't be read or is not a valid script.
    InputScriptPlayer* LoadScript(const std::string& path);
    // Finds the screen point of UI objects for scripted taps (the UI event system sets it).
    void SetScreenPointLocator(const IScreenPointLocator* locator) { locator_ = locator; }
    const IScreenPointLocator* screenPointLocator() const { return locator_; }

    // ---- axes: "Horizontal", "Vertical" (arrows, WASD, left stick), "Mouse X", "Mouse Y",
    // "Mouse ScrollWheel", and any axis a script sets. The value of largest magnitude wins.
    float GetAxis(std::string_view name) const;    // keyboard part smoothed
    float GetAxisRaw(std::string_view name) const; // keyboard part -1, 0 or 1
    // Holds a value on an axis until changed (scripts); ClearScriptedAxes lets go of all.
    void SetScriptedAxis(std::string_view name, float value);
    void ClearScriptedAxes() { scriptedAxes.clear(); }
    void ResetInputAxes(); // smoothed axes back to 0 at once

    // ---- keys
    bool GetKey(KeyCode key) const { return Test(keysHeld, key); }
    bool GetKeyDown(KeyCode key) const { return Test(keysDown, key); }
    bool GetKeyUp(KeyCode key) const { return Test(keysUp, key); }
    bool anyKey() const { return keysHeld.any() || mouseHeld.any(); }
    bool anyKeyDown() const { return keysDown.any() || mouseDown.any(); }

    // ---- mouse (0 left, 1 right, 2 middle)
    Vector3 mousePosition() const { return {mousePos.x, mousePos.y, 0}; }
    Vector2 mouseScrollDelta() const { return scrollDelta; }
    bool mousePresent() const { return mouseSeen; } // a mouse event has arrived
    bool GetMouseButton(int button) const { return ValidButton(button) && mouseHeld[button]; }
    bool GetMouseButtonDown(int button) const { return ValidButton(button) && mouseDown[button]; }
    bool GetMouseButtonUp(int button) const { return ValidButton(button) && mouseUp[button]; }

    // ---- touches: real fingers, or the mouse standing in for one (see above)
    int touchCount() const { return static_cast<int>(touchView.size()); }
    const Touch& GetTouch(int index) const; // a default Touch for an index out of range
    // Real fingers only (the event system treats the mouse separately).
    int fingerCount() const { return static_cast<int>(fingers.size()); }
    const Touch& GetFinger(int index) const;

    // ---- gamepad
    bool gamepadConnected() const { return gamepads > 0; }
    float GetGamepadAxis(int axis) const; // raw -1..1, SDL's sign (left stick y is +down)
    bool GetGamepadButton(int button) const;

    // ---- coordinates
    void SetWindowSize(int width, int height);
    Vector2 WindowToScreen(float x, float y) const;
    Vector2 ScreenToWindow(const Vector2& screen) const;
    int screenWidth() const { return world.screen.width; }
    int screenHeight() const { return world.screen.height; }

    void OnPhase(FramePhase phase) override;
    World& GetWorld() const { return world; }

private:
    using KeyBits = std::bitset<1200>;
    static bool Test(const KeyBits& bits, KeyCode key);
    static bool ValidButton(int b) { return b >= 0 && b < MOUSE_BUTTONS; }
    struct Finger {
        std::int64_t native = 0;
        Touch touch;
    };
    struct ScriptedAxis {
        std::string name;
        float value = 0;
    };

    void BeginFrame();
    // Applies one event; false when it must wait for the next frame (an up that would
    // cancel a down of this same frame).
    bool Apply(const PlatformEvent& e);
    void UpdateAxes(float dt);
    void RebuildTouchView();
    float KeyboardRaw(bool horizontal) const;
    float Stick(int axis) const;
    const ScriptedAxis* FindScripted(std::string_view name) const;
    bool AxisKnown(std::string_view name) const;
    void ReportUnknownAxis(std::string_view name) const;
    int FreeFingerId() const;

    World& world;
    InputSettings settings;
    std::unique_ptr<IInputSource> source;
    const IScreenPointLocator* locator_ = nullptr;
    std::vector<PlatformEvent> queue;

    KeyBits keysHeld, keysDown, keysUp;
    std::bitset<MOUSE_BUTTONS> mouseHeld, mouseDown, mouseUp;
    Vector2 mousePos{0}, mouseDelta{0}, scrollDelta{0};
    Vector2 mouseTouchLast{0};
    bool mouseSeen = false;

    std::vector<Finger> fingers;
    std::vector<Touch> touchView;
    Touch mouseTouch;

    float horizontal = 0, vertical = 0; // smoothed keyboard axes
    float padAxes[GAMEPAD_AXES] = {};
    std::bitset<GAMEPAD_BUTTONS> padButtons;
    int gamepads = 0;
    std::vector<ScriptedAxis> scriptedAxes;
    mutable std::vector<std::string> unknownAxesReported;

    int windowWidth = 0, windowHeight = 0; // 0: same as the screen
};

// Registers the input module's serialisable types.
void RegisterInputTypes();

} // namespace Engine
